/*
 * Keeps one shared set of reports; clearing empties it in place.
 */
#include "model/load_reports.h"

SLoadReports& LoadReports() {
  static SLoadReports reports;
  return reports;
}

void ClearLoadReports() { LoadReports() = SLoadReports(); }
