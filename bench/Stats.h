#pragma once
// The medians and quartiles that the benchmarks print of their repeated runs.

#include <QList>
#include <algorithm>

namespace stats {

struct Spread {
  double median = 0, p25 = 0, p75 = 0, min = 0, max = 0;
  int count = 0;
};

// Linear between the two nearest of the sorted values.
inline double quantile(const QList<double>& sorted, double q) {
  const double at = q * static_cast<double>(sorted.size() - 1);
  const auto low = static_cast<qsizetype>(at);
  const qsizetype high = std::min(low + 1, sorted.size() - 1);
  return sorted[low] + (sorted[high] - sorted[low]) * (at - static_cast<double>(low));
}

// Of the values that are not negative: a negative one stands for a figure that was not seen.
inline Spread spreadOf(QList<double> values) {
  Spread s;
  values.removeIf([](double v) { return v < 0; });
  if (values.isEmpty()) return s;
  std::sort(values.begin(), values.end());
  s.count = int(values.size());
  s.median = quantile(values, 0.5), s.p25 = quantile(values, 0.25), s.p75 = quantile(values, 0.75);
  s.min = values.first(), s.max = values.last();
  return s;
}

inline double median(const QList<double>& values) {
  return spreadOf(values).median;
}

}  // namespace stats
