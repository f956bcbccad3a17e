// Builders of small SWF movies for the reader tests, and the check that
// every SWF a test produces goes through.
#pragma once

#include "support/produced_swf.h"

namespace swftest {

using kovrin::test::Bytes;
using kovrin::test::CheckProducedSwf;
using kovrin::test::Compress;
using kovrin::test::Movie;
using kovrin::test::Put16;
using kovrin::test::Put32;
using kovrin::test::PutTag;

}  // namespace swftest
