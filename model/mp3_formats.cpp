/*
 * Searches the installed encoder formats by description, by nearest rate and channels or by stored
 * settings, and builds the list of choices shown for a rate and channel count. The free functions
 * go through g_catalog and answer null, false, 0 or -1 while it is null; the searches in
 * IMp3FormatCatalog are defaults that rest on its GetMP3Format alone. A walk over the formats
 * starts at index 0 and takes the first null as the end, so a gap would hide whatever follows it.
 */
#include "model/mp3_formats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>

namespace {

IMp3FormatCatalog* g_catalog = nullptr;

// 5512, 11025, 22050 or 44100 Hz for the rate indexes 1..4; 0 for any
// other (no rate filter).
int RateOfIndex(int rateIndex) {
  static const int kRates[4] = {5512, 11025, 22050, 44100};
  return rateIndex >= 1 && rateIndex <= 4 ? kRates[rateIndex - 1] : 0;
}

int ChannelFilter(int channels) { return channels == 1 || channels == 2 ? channels : 0; }

bool IsLameDriver(const CString& name) { return name.Find(CString(u"LAME")) >= 0; }

int RoundHalfUp(double v) { return int(std::floor(v + 0.5)); }

// Rate and channel distance of a format from what is wanted: mono is
// matched by rate first, stereo by the samples per second of all channels.
long long FormatDistance(const CMp3Format& f, int rate, int channels) {
  // The doubled first term is even, so a channel difference of 1 can only break ties. When 44100
  // Hz stereo is wanted, 22050 Hz stereo scores 2 * 44100 + 0 = 88200 and 44100 Hz mono 88201, so
  // stereo at half the rate wins. The 64-bit operands keep the products from overflowing int.
  if (channels == 1) return 2LL * std::llabs(std::int64_t(f.sampleRate) - rate) + std::llabs(std::int64_t(f.channels) - 1);
  return 2LL * std::llabs(std::int64_t(f.sampleRate) * f.channels - std::int64_t(rate) * channels) +
         std::llabs(std::int64_t(f.channels) - channels);
}

}  // namespace

CString FormatMP3FormatDescription(const CString& driver, int bytesPerSecond, int flags) {
  // Rounding merges close byte rates: 16000 and 16040 bytes per second both give 128. Searches and
  // lists compare this text, so such formats count as the same when driver and CBR/ABR agree.
  const int kbps = RoundHalfUp(double(bytesPerSecond) * 8 / 1000);
  if (IsLameDriver(driver)) {
    // The unsigned comparison makes negative flags read as CBR too.
    return CString::FromInt(kbps) + u"Kbps " + (unsigned(flags) > 2 ? u"CBR" : u"ABR") + u" (" + driver + u")";
  }
  return CString::FromInt(kbps) + u" kbps (" + driver + u")";
}

int GetMP3FormatCount() {
  int n = 0;
  while (GetMP3Format(n)) ++n;
  return n;
}

int IMp3FormatCatalog::FindMP3FormatByDescription(const CString& driver, int bytesPerSecond, int flags,
                                                  int rateIndex, int channels) {
  const CString wanted = FormatMP3FormatDescription(driver, bytesPerSecond, flags);
  if (wanted.IsEmpty()) return -1;
  const int rate = RateOfIndex(rateIndex), ch = ChannelFilter(channels);
  for (int i = 0; const CMp3Format* f = GetMP3Format(i); ++i) {
    if (rate && f->sampleRate != rate) continue;
    if (ch && f->channels != ch) continue;
    if (FormatMP3FormatDescription(f->driverName, f->averageBytesPerSecond, f->flags) == wanted) return i;
  }
  return -1;
}

int IMp3FormatCatalog::FindNearestMP3Format(int rateIndex, int channels) {
  const int rate = RateOfIndex(rateIndex), ch = ChannelFilter(channels);
  int best = -1;
  long long bestDistance = 0;
  for (int i = 0; const CMp3Format* f = GetMP3Format(i); ++i) {
    // With neither filter set the distance stays 0, so the walk ends at format 0; an empty
    // catalogue still gives -1.
    long long d = 0;
    if (rate && ch) {
      d = FormatDistance(*f, rate, ch);
    } else if (rate) {
      d = std::llabs(std::int64_t(f->sampleRate) - rate);
    } else if (ch) {
      d = std::llabs(std::int64_t(f->channels) - ch);
    }
    if (best < 0 || d < bestDistance) best = i, bestDistance = d;
    if (d == 0) break;
  }
  return best;
}

int IMp3FormatCatalog::FindBestMP3Format(int sampleRate, int channels, int bytesPerSecond, const CString& driver,
                                         int flags) {
  // 22050 Hz mono, for instance, gives 22050 * 1 * 2 / 11.025 = 4000 bytes per second, which is 32
  // kbps.
  if (bytesPerSecond == 0) bytesPerSecond = RoundHalfUp(double(sampleRate) * channels * 2 / 11.025);
  int best = -1;
  long long bestDistance = 0, bestSecondary = 0;
  const bool wantLame = IsLameDriver(driver);
  // Without a wanted "LAME" driver the others are looked at first.
  for (int pass = wantLame ? 1 : 0; pass < 2; ++pass) {
    for (int i = 0; const CMp3Format* f = GetMP3Format(i); ++i) {
      if (!wantLame && IsLameDriver(f->driverName) != (pass == 1)) continue;
      const long long d = FormatDistance(*f, sampleRate, channels);
      const long long secondary = std::llabs(std::int64_t(f->averageBytesPerSecond) - bytesPerSecond);
      bool better = best < 0 || d < bestDistance || (d == bestDistance && secondary < bestSecondary);
      // On a full tie a format of the wanted driver displaces one of another driver, or one of the
      // same driver whose flags differ from those wanted. The first format that matches in both
      // stays.
      if (!better && d == bestDistance && secondary == bestSecondary && f->driverName == driver) {
        // f is still in use after this call, so a catalogue must keep earlier pointers valid while
        // it hands out others.
        const CMp3Format* b = GetMP3Format(best);
        better = b->driverName != driver || (f->flags == flags && b->flags != flags);
      }
      if (better) best = i, bestDistance = d, bestSecondary = secondary;
    }
  }
  return best;
}

const CMp3Format* GetMP3Format(int index) { return g_catalog ? g_catalog->GetMP3Format(index) : nullptr; }

int FindMP3FormatByDescription(const CString& driver, int bytesPerSecond, int flags, int rateIndex,
                               int channelsIndex) {
  return g_catalog ? g_catalog->FindMP3FormatByDescription(driver, bytesPerSecond, flags, rateIndex, channelsIndex)
                   : -1;
}

int FindNearestMP3Format(int rateIndex, int channelsIndex) {
  return g_catalog ? g_catalog->FindNearestMP3Format(rateIndex, channelsIndex) : -1;
}

int FindBestMP3Format(int sampleRate, int channels, int bytesPerSecond, const CString& driver, int flags) {
  return g_catalog ? g_catalog->FindBestMP3Format(sampleRate, channels, bytesPerSecond, driver, flags) : -1;
}

// The catalogue is borrowed, not owned: nothing here deletes it, and the caller gets the former
// one back and can restore it.
IMp3FormatCatalog* SetMP3FormatCatalog(IMp3FormatCatalog* catalog) {
  IMp3FormatCatalog* old = g_catalog;
  g_catalog = catalog;
  return old;
}

bool IsMP3SampleRateAvailable(int sampleRate) {
  // Catalogues are small and end at the first missing index.
  for (int i = 0; i < 4096; ++i) {
    const CMp3Format* format = GetMP3Format(i);
    if (!format) return false;
    if (format->sampleRate == sampleRate) return true;
  }
  return false;
}

SMp3FormatChoices ListMP3FormatChoices(int rateIndex, int channels, int selection) {
  SMp3FormatChoices out;
  const int count = GetMP3FormatCount();
  // A stale index past the end counts as no choice, which keeps the later lookup of the chosen
  // format from returning null.
  if (selection >= count) selection = -1;
  const int rate = RateOfIndex(rateIndex), ch = ChannelFilter(channels);
  for (int i = 0; i < count; ++i) {
    const CMp3Format* f = GetMP3Format(i);
    if ((rate && f->sampleRate != rate) || (ch && f->channels != ch)) continue;
    const CString text = FormatMP3FormatDescription(f->driverName, f->averageBytesPerSecond, f->flags);
    // Only the first format of a description is listed. A selection that was dropped here as a
    // duplicate is later replaced like one that the filters left out.
    if (std::find(out.descriptions.begin(), out.descriptions.end(), text) != out.descriptions.end()) continue;
    out.formats.push_back(i);
    out.descriptions.push_back(text);
  }
  // Sorting positions instead of the formats keeps the two parallel vectors in step, and the
  // stable sort leaves equal byte rates in catalogue order.
  std::vector<size_t> order(out.formats.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return GetMP3Format(out.formats[a])->averageBytesPerSecond < GetMP3Format(out.formats[b])->averageBytesPerSecond;
  });
  SMp3FormatChoices sorted;
  for (size_t k : order) {
    sorted.formats.push_back(out.formats[k]);
    sorted.descriptions.push_back(out.descriptions[k]);
  }
  out = std::move(sorted);
  const auto entryOf = [&](int format) {
    const auto it = std::find(out.formats.begin(), out.formats.end(), format);
    return it == out.formats.end() ? -1 : int(it - out.formats.begin());
  };
  // Bytes per sample of one channel, so that formats of different rates compare: 16000 / (2 *
  // 44100) is about 0.18. A zero rate or channel count gives 0 instead of a division by zero.
  const auto ratio = [](const CMp3Format& f) {
    return f.channels > 0 && f.sampleRate > 0 ? double(f.averageBytesPerSecond) / (double(f.channels) * f.sampleRate) : 0.0;
  };
  if (selection >= 0 && entryOf(selection) < 0) {
    const CMp3Format& chosen = *GetMP3Format(selection);
    const double q = ratio(chosen);
    // -1 any driver, 0 only others, 1 only "LAME" ones.
    const auto scan = [&](int notBelowKind, int notAboveKind) {
      const auto kindFits = [&](int kind, const CMp3Format& f) {
        return kind < 0 || IsLameDriver(f.driverName) == (kind == 1);
      };
      // The list ascends by byte rate, so with both filters set the first hit is also the smallest
      // ratio that reaches q.
      for (size_t e = 0; e < out.formats.size(); ++e) {
        const CMp3Format& f = *GetMP3Format(out.formats[e]);
        if (kindFits(notBelowKind, f) && ratio(f) >= q) return int(e);
      }
      // Nothing reached q, so the largest ratio not above it is taken, from the drivers of the
      // second kind.
      int best = -1;
      for (size_t e = 0; e < out.formats.size(); ++e) {
        const CMp3Format& f = *GetMP3Format(out.formats[e]);
        if (!kindFits(notAboveKind, f) || ratio(f) > q) continue;
        if (best < 0 || ratio(f) > ratio(*GetMP3Format(out.formats[size_t(best)]))) best = int(e);
      }
      return best;
    };
    int found = -1;
    if (IsLameDriver(chosen.driverName)) {
      found = scan(-1, -1);
    } else {
      // The order for other drivers is: others at or above q, "LAME" at or below it, "LAME" at or
      // above it, others at or below it.
      found = scan(0, 1);
      if (found < 0) found = scan(1, 0);
    }
    // The scans together cover every entry, so -1 is left only when the list is empty.
    selection = found >= 0 ? out.formats[size_t(found)] : -1;
  }
  if (selection < 0 && !out.formats.empty()) {
    // If either filter is off, ch or rate is 0 and so is the target, which favours the lowest byte
    // rate. A tie keeps the earlier entry, the one with the lower rate.
    const int target = RoundHalfUp(double(ch) * rate * 2 / 11.025);
    int best = 0;
    for (size_t e = 1; e < out.formats.size(); ++e) {
      if (std::abs(GetMP3Format(out.formats[e])->averageBytesPerSecond - target) <
          std::abs(GetMP3Format(out.formats[size_t(best)])->averageBytesPerSecond - target)) {
        best = int(e);
      }
    }
    selection = out.formats[size_t(best)];
  }
  out.selection = selection;
  out.selectedEntry = selection >= 0 ? entryOf(selection) : -1;
  return out;
}
