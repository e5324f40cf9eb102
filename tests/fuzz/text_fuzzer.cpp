// The text helpers, the number texts, the integer picture and the layouts' number pictures over arbitrary bytes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exchange/number_pictures.h"
#include "exchange/text_helpers.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/format_settings.h"
#include "platform/runtime/numbers.h"

namespace {

// Unlike assert, this also ends the run in a build with NDEBUG.
void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Bytes are replaced one for one, so the length cannot change.
  Check(CleanText(text).size() == text.size());
  Check(CleanText(text).find_first_of("\r#'|") == std::string::npos);
  Check(LineBreaksToSpaces(text).find_first_of("\r\n") == std::string::npos);
  Check(CommaToPoint(text).find(',') == std::string::npos);
  Check(DigitsOnly(text).find_first_not_of("0123456789") == std::string::npos && !DigitsOnly(text).empty());

  // The parity of the length picks the separator, so both are exercised. It is set on each run
  // because the setting is global, and an input must not depend on the one before it.
  FormatSettings.DecimalSeparator = size % 2 ? ',' : '.';
  try {
    StrToInt(text);
  } catch (const EConvertError&) {
  }
  try {
    StrToInt64(text);
  } catch (const EConvertError&) {
  }
  try {
    double parsed = StrToFloat(text);
    FloatToStr(parsed);
  } catch (const EConvertError&) {
  }
  // The same first eight bytes serve as a double and later as an integer. memcpy reads them
  // whatever their alignment.
  if (size >= sizeof(double)) {
    double value;
    std::memcpy(&value, data, sizeof value);
    for (const char* picture : {"000", "0.000", "0.00", "0000000000"}) {
      std::string formatted = FormatFloat(picture, value);
      Check(!formatted.empty());
      if (std::isfinite(value) && std::fabs(value) < 1e15) Check(formatted.size() <= 32);
    }
    FloatToStr(value);
    std::int64_t whole;
    std::memcpy(&whole, data, sizeof whole);
    // The ten zeros are a least width, not a limit: a number of 19 digits has to come back whole.
    Check(StrToInt64(FormatInteger("0000000000", whole)) == whole);  // every digit kept
    // CodeText and PriceText stand outside the try, so they must return a text even for a NaN or
    // an infinity.
    Check(CodeText(value).size() <= 15);
    Check(PriceText(value).size() <= 8 && PriceText(value).find(',') == std::string::npos);
    try {
      Check(PercentageText(value).find(',') == std::string::npos);
    } catch (const Exception&) {
      Check(!std::isfinite(value));  // only a value that is no finite number is refused
    }
  }
  return 0;
}
