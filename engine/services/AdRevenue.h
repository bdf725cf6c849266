#pragma once

#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace engine::services {

// What the first ad SDK hands over with a paid event: the value in micros (millionths of
// a currency unit), the currency code and the precision of the estimate.
struct AdValue {
  int precision = 0;
  std::int64_t valueMicros = 0;
  std::string currencyCode;
};

// The second ad SDK's revenue record of a shown ad.
struct MaxAdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;
  std::string networkName;
  double revenue = 0.0;

  // The record's own text form.
  std::string ToString() const {
    return fmt::format("[AdInfo adUnitIdentifier: {}, adFormat: {}, networkName: {}, revenue: {}]", adUnitIdentifier, adFormat,
                       networkName, revenue);
  }
};

}  // namespace engine::services
