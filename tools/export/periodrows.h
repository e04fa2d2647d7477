// The daily totals added up per calendar month or per year, with each year's total over the
// same span of the calendar beside them:
//     month,produced_kwh,days,missing_quarters[,NAME_kwh...,other_kwh],kwh_2023,kwh_2024,...
// (year for month with --by year). A row holds the period's own days; kwh_YYYY is year YYYY's
// total over the same dates (the same month and day at either end; a span ending on a month's
// last day ends on that month's last day in every year), empty where the log lacks a day of
// that span or knows none of its quarters.
#pragma once
#include <cstdint>
#include <cstdio>

#include "tools/export/exportrows.h"

// Writes the header row and one row per month or year (plan.by) of the selected days. 0 when
// every write went through; -1 otherwise (errno tells why).
int32_t writeperiodrows(FILE* file, const exportplan& plan);
