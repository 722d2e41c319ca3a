/*
 * Checks the unit catalogue, the conversion between two list positions and the text the converter
 * window shows. Tests name units by their text: Position turns a name into an index, ConvertUnits
 * takes two indexes, and Convert or ConvertValue hands the result back as text or as a number.
 * Factor-based categories are tested through the kCases table within a relative tolerance, while
 * temperatures, which need offsets, have their own table of exact texts. The number format
 * override is shared state, so the fixture sets it before each test and clears it afterwards.
 */
#include "tools/mUnitConverter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <set>
#include <string>

#include "platform/Locale.h"
#include "runtime/NumberText.h"

namespace mUnitConverter {
namespace {

// Fixes the number format for each test, so that inputs such as " 1,000 " and outputs such as
// "3.28083989501312" do not depend on the machine's regional settings.
class UnitConverter : public ::testing::Test {
 protected:
  void SetUp() override {
    win::NumberFormat f;
    // A default NumberFormat is enough here: the tests read "." as the decimal point and "," as
    // the group separator under it.
    win::SetNumberFormatOverride(&f);
  }
  // Clearing the override also undoes the comma format that WindowOutputText installs halfway, so
  // no test inherits it from another.
  void TearDown() override { win::SetNumberFormatOverride(nullptr); }
};

// Finds a unit's index by exact, case-sensitive name. The error value is -100 rather than -1
// because ConvertUnits accepts -1 as "no selection" and may still give a result for it. An unknown
// category returns -100 without recording a failure; a missing unit in a known category records
// one, so a misspelt table row shows up by name.
int Position(const std::string& category, const std::string& unit) {
  const Category* c = FindCategory(category);
  if (!c) return -100;
  for (size_t i = 0; i < c->units.size(); ++i)
    if (c->units[i].name == unit) return static_cast<int>(i);
  ADD_FAILURE() << "no unit " << unit << " in " << category;
  return -100;
}

// Renders a conversion as text with a fixed "." point, whatever format is in force. A failed
// conversion becomes "status N", so a comparison with the expected number fails and shows the
// reason in its message.
std::string Convert(const std::string& category, double value, const std::string& from,
                    const std::string& to) {
  ConvertResult r = ConvertUnits(value, category, Position(category, from), Position(category, to));
  if (r.status != ConvertStatus::Ok) return "status " + std::to_string(int(r.status));
  return vb::DoubleToText(r.value, ".");
}

// Pins the catalogue's order, its unit counts and the names the window relies on. Callers pass
// units by position, so inserting or moving one shifts the meaning of the indexes after it.
TEST_F(UnitConverter, CatalogueShape) {
  InitUnitFactors();
  EXPECT_TRUE(g_UnitFactorsReady);
  auto cats = Categories();
  // This must be an ASSERT, since the loop below indexes the expected table with the same counter.
  // A new category therefore needs its row there, at its own position, together with a larger
  // kCategoryCount.
  ASSERT_EQ(cats.size(), size_t(kCategoryCount));
  const std::pair<const char*, size_t> expected[] = {{"Acceleration", 6},
                                                     {"Angles", 16},
                                                     {"Angular Acceleration", 4},
                                                     {"Angular Velocity", 14},
                                                     {"Area", 20},
                                                     {"Computer Storage", 17},
                                                     {"Data Rate", 31},
                                                     {"Density", 15},
                                                     {"Distance", 16},
                                                     {"Energy", 47},
                                                     {"Flow", 44},
                                                     {"Force", 21},
                                                     {"Fuel Consumption", 12},
                                                     {"Illumination", 10},
                                                     {"Mass", 50},
                                                     {"Power", 27},
                                                     {"Pressure", 40},
                                                     {"Radioactivity", 3},
                                                     {"Temperature", 5},
                                                     {"Time", 30},
                                                     {"Torque", 15},
                                                     {"Velocity", 30},
                                                     {"Volume", 26},
                                                     {"Volume (Dry)", 8}};
  // Summed over all categories for the check against kUnitCount; the 24 counts listed above add up
  // to 507.
  size_t total = 0;
  for (size_t i = 0; i < cats.size(); ++i) {
    EXPECT_EQ(cats[i].name, expected[i].first);
    EXPECT_EQ(cats[i].units.size(), expected[i].second) << cats[i].name;
    total += cats[i].units.size();
    std::set<std::string_view> names;
    // Temperature starts as satisfied because its scales differ by offsets as well as by ratios,
    // so no unit of factor 1 is demanded of it.
    bool hasBase = cats[i].name == kTemperature;
    for (const Unit& u : cats[i].units) {
      // insert reports false in second when the name is already in the set. Names must be unique
      // within a category because Position stops at the first match and could not reach a second
      // unit of that name.
      EXPECT_TRUE(names.insert(u.name).second) << "duplicate " << u.name;
      // The comparison is exact: a factor merely close to 1 does not count as the base unit.
      if (u.factor == 1) hasBase = true;
      if (cats[i].name != kTemperature) {
        EXPECT_GT(u.factor, 0) << u.name;
      }
    }
    EXPECT_TRUE(hasBase) << cats[i].name << " has a unit of factor 1";
  }
  EXPECT_EQ(total, size_t(kUnitCount));
  // List order, and the one name the To list spells differently.
  const Category* distance = FindCategory("Distance");
  EXPECT_EQ(distance->units[0].name, "Centimetres");
  EXPECT_EQ(distance->units[15].name, "Yards");
  // Only the To list's label differs. The stored name, checked next, is the one Position compares
  // against, so lookups have to use "Hectometres".
  EXPECT_EQ(ToListName(distance->units[4]), "Hectometers");
  EXPECT_EQ(distance->units[4].name, "Hectometres");
  EXPECT_EQ(ToListName(distance->units[5]), "Inches");
  // These indexes also support the temperature limits tested further down: Fahrenheit is the
  // target at position 1, and Rankine at 4 is the last valid position.
  const Category* temp = FindCategory("Temperature");
  EXPECT_EQ(temp->units[1].name, "Fahrenheit");
  EXPECT_EQ(temp->units[4].name, "Rankine");
}

// One conversion and its answer. The answer is kept as text so that it can serve both ways: kCases
// rows are parsed to a number and compared with a tolerance, temperature rows are compared
// character by character.
struct Case {
  const char* category;
  double value;
  const char* from;
  const char* to;
  const char* expected;
};

// Equivalences known from the units' definitions, each checked in both directions. The
// listed factors carry 7 to 15 digits, so agreement is to a millionth.
const Case kCases[] = {
    {"Acceleration", 1, "Free fall", "Metres per Second Squared", "9.80665"},
    {"Acceleration", 1, "Feet per Second Squared", "Inches per Second Squared", "12"},
    {"Angles", 1, "Degrees", "Minutes", "60"},
    {"Angles", 1, "Degrees", "Seconds", "3600"},
    {"Angles", 1, "Octants", "Point", "4"},
    {"Angles", 1, "Right angle", "Gon", "100"},
    {"Angular Acceleration", 1, "Revolutions per Second Squared", "Radians per Second Squared",
     "6.2831853"},
    {"Angular Acceleration", 1, "RPM per Second", "Degrees per Second Squared", "6"},
    {"Angular Velocity", 1, "Radians per Millisecond", "Radians per Second", "1000"},
    {"Angular Velocity", 1, "Revolutions per Minute", "RPMs", "1"},
    {"Angular Velocity", 1, "Degrees per Second", "Degrees per Minute", "60"},
    {"Area", 1, "Acres", "Square Feet", "43560"},
    {"Area", 1, "Square Miles", "Acres", "640"},
    {"Area", 1, "Square Yards", "Square Feet", "9"},
    {"Area", 1, "Townships", "Sections", "36"},
    {"Computer Storage", 1, "Gigabytes", "Megabytes", "1024"},
    {"Computer Storage", 1, "Bytes", "Bits", "8"},
    {"Computer Storage", 1, "Terabits", "Gigabytes", "128"},
    {"Computer Storage", 1, "Kilobytes", "Nibbles", "2048"},
    {"Data Rate", 1, "Kilobits per Second", "Bits per Second", "1024"},
    {"Data Rate", 1, "Bytes per Second", "Bits per Second", "8"},
    {"Data Rate", 1, "Gigabytes per Second", "Gigabits per Second", "8"},
    {"Data Rate", 60, "Megabytes per Minute", "Megabits per Second", "8"},
    {"Density", 1, "Grams per Cubic Centimetre", "Kilograms per Cubic Metre", "1000"},
    {"Density", 1, "Kilograms per Liter", "Grams per Liter", "1000"},
    {"Density", 1, "Pounds per Cubic Foot", "Pounds per Cubic Yard", "27"},
    {"Distance", 1, "Miles", "Kilometres", "1.609344"},
    {"Distance", 1, "Nautical Miles", "Metres", "1852"},
    {"Distance", 1, "Yards", "Feet", "3"},
    {"Distance", 1, "Furlongs", "Yards", "220"},
    {"Distance", 1, "Hectometres", "Decimetres", "1000"},
    {"Energy", 1, "Kilowatt Hours", "Joules", "3600000"},
    {"Energy", 1, "Calories (th)", "Joules", "4.184"},
    {"Energy", 1, "Therms (IT)", "British Thermal Units (IT)", "100000"},
    {"Energy", 1, "Watt Hours", "Kilojoules", "3.6"},
    {"Flow", 1, "Cubic Metres per Second", "Litres per Second", "1000"},
    {"Flow", 1, "Litres per Minute", "Litres per Hour", "60"},
    {"Flow", 1, "Gallons (UK) per Second", "Litres per Second", "4.54609"},
    {"Force", 1, "Kilograms Force", "Newtons", "9.80665"},
    {"Force", 1, "Kips Force", "Pounds Force", "1000"},
    {"Force", 1, "Dynes", "Newtons", "1E-05"},
    {"Fuel Consumption", 1, "Miles per Litre", "Kilometres per Litre", "1.609344"},
    {"Fuel Consumption", 1, "Kilometres per Litre", "Metres per Litre", "1000"},
    {"Illumination", 1, "Phots", "Lux", "10000"},
    {"Illumination", 1, "Centimetre-Candles", "Phots", "1"},
    {"Mass", 1, "Carats", "Points", "100"},
    {"Mass", 1, "Lot (Russian)", "Zolotnik", "3"},
    {"Mass", 1, "Kilograms", "Points", "500000"},
    {"Mass", 1, "Pood", "Funt", "40"},
    {"Mass", 1, "Funt", "Lot (Russian)", "32"},
    {"Mass", 1, "Zolotnik", "Dolya", "96"},
    {"Mass", 1, "Pounds", "Ounces", "16"},
    {"Mass", 1, "Stones", "Pounds", "14"},
    {"Mass", 1, "Pounds (Troy)", "Ounces (Troy)", "12"},
    {"Mass", 1, "Berkovets", "Pood", "10"},
    {"Power", 1, "Horsepower", "Watts", "745.701"},
    {"Power", 1, "Kilowatts", "Joules per Second", "1000"},
    {"Power", 1, "Kilocalories per Hour", "Calories per Hour", "1000"},
    {"Power", 60, "Calories per Hour", "Calories per Minute", "1"},
    {"Power", 1, "Calories per Hour", "Watts", "0.001163"},
    {"Pressure", 1, "Atmospheres", "Pascals", "101325"},
    {"Pressure", 1, "Bars", "Millibars", "1000"},
    {"Pressure", 1, "Atmospheres", "Torrs", "760"},
    {"Pressure", 1, "PSI", "Pounds per Sq Inch", "1"},
    {"Radioactivity", 1, "Curies", "Becquerels", "37000000000"},
    {"Radioactivity", 1, "Rutherford", "Becquerels", "1000000"},
    {"Radioactivity", 1, "Curies", "Rutherford", "37000"},
    {"Time", 1, "Hours", "Minutes", "60"},
    {"Time", 1, "Fortnights", "Days", "14"},
    {"Time", 1, "Years (Julian)", "Days", "365.25"},
    {"Time", 1, "Centuries", "Years", "100"},
    {"Time", 1, "Decades (Gregorian)", "Years (Gregorian)", "10"},
    {"Torque", 1, "Kilogram Metres", "Newton Metres", "9.80665"},
    {"Torque", 1, "Pound Feet", "Pound Inches", "12"},
    {"Velocity", 36, "Kilometres per Hour", "Metres per Second", "10"},
    {"Velocity", 1, "MPH", "Miles per Hour", "1"},
    {"Velocity", 1, "Knots (US)", "Kilometres per Hour", "1.852"},
    {"Velocity", 1, "Speed of Light", "Kilometres per Second", "299792.458"},
    {"Volume", 1, "Cubic Metres", "Litres", "1000"},
    {"Volume", 1, "Gallons", "Quarts", "4"},
    {"Volume", 1, "Cubic Feet", "Cubic Inches", "1728"},
    {"Volume", 1, "Cups (US)", "Tablespoon", "16"},
    {"Volume (Dry)", 1, "Bushels", "Pecks", "4"},
    {"Volume (Dry)", 1, "Pecks", "Quarts", "8"},
    {"Volume (Dry)", 1, "Quarts", "Pints", "2"},
    {"Volume (Dry)", 1, "Gills (UK)", "Litres", "0.1420653125"},
    {"Volume (Dry)", 1, "Gills (US)", "Litres", "0.11829411825"},
};

// Numeric counterpart of Convert, for comparisons with a tolerance. A status other than Ok is
// recorded as a failure but does not stop the test, so the remaining rows still run.
double ConvertValue(const std::string& category, double value, const std::string& from,
                    const std::string& to) {
  ConvertResult r = ConvertUnits(value, category, Position(category, from), Position(category, to));
  EXPECT_EQ(r.status, ConvertStatus::Ok) << from << " to " << to;
  return r.value;
}

// Converts each row forwards and then feeds the expected answer back. For example, 36 kilometres
// per hour must give 10 metres per second, and 10 metres per second must give 36 again.
TEST_F(UnitConverter, EveryCategoryBothDirections) {
  // The tolerance is applied to a ratio near 1, which makes it relative: the same limit suits an
  // answer of 1E-05 and one of 37000000000.
  constexpr double kAgreement = 1e-6;
  std::set<std::string> covered;
  for (const Case& c : kCases) {
    // Every row's answer must read as a number and must not be zero, because it becomes a divisor
    // in the next check.
    double expected = *vb::TextToDouble(c.expected);
    EXPECT_NEAR(ConvertValue(c.category, c.value, c.from, c.to) / expected, 1, kAgreement)
        << c.value << " " << c.from << " to " << c.to;
    // Here the row's input value is the divisor, so it must not be zero either.
    EXPECT_NEAR(ConvertValue(c.category, expected, c.to, c.from) / c.value, 1, kAgreement)
        << c.expected << " " << c.to << " to " << c.from;
    covered.insert(c.category);
  }
  // Exact where the factors are exact.
  EXPECT_EQ(Convert("Distance", 1, "Miles", "Kilometres"), "1.609344");
  // Comparing texts is stricter than the ratio above: a deviation smaller than a millionth passes
  // there but still changes the digits here.
  EXPECT_EQ(Convert("Distance", 1, "Nautical Miles", "Metres"), "1852");
  EXPECT_EQ(Convert("Computer Storage", 1, "Gigabytes", "Megabytes"), "1024");
  EXPECT_EQ(Convert("Data Rate", 1, "Kilobits per Second", "Bits per Second"), "1024");
  EXPECT_EQ(Convert("Mass", 1, "Carats", "Points"), "100");
  EXPECT_EQ(Convert("Mass", 1, "Lot (Russian)", "Zolotnik"), "3");
  EXPECT_EQ(Convert("Radioactivity", 1, "Curies", "Becquerels"), "37000000000");
  EXPECT_EQ(Convert("Radioactivity", 1, "Rutherford", "Becquerels"), "1000000");
  // An imperial gallon of 4.54609 litres holds 32 gills, and 4.54609 / 32 is exactly 0.1420653125.
  // The US gill follows in the same way from 3.785411784 litres.
  EXPECT_EQ(Convert("Volume (Dry)", 1, "Gills (UK)", "Litres"), "0.1420653125");
  EXPECT_EQ(Convert("Volume (Dry)", 1, "Gills (US)", "Litres"), "0.11829411825");
  // The set counts distinct category names, so a new category without a row in kCases makes this
  // fail.
  EXPECT_EQ(covered.size(), size_t(kCategoryCount - 1));  // all but Temperature
}

// Covers scales whose zero points differ, so a plain ratio is not enough: 100 Reaumur is 125
// Celsius, and 125 * 1.8 + 32 gives 257 Fahrenheit. The category field stays blank because the
// loop names Temperature itself.
TEST_F(UnitConverter, TemperatureFormulas) {
  const Case cases[] = {
      {"", 100, "Celsius", "Fahrenheit", "212"},   {"", 0, "Kelvin", "Celsius", "-273.15"},
      {"", 491.67, "Rankine", "Celsius", "0"},     {"", 80, "Reaumur", "Celsius", "100"},
      {"", 212, "Fahrenheit", "Kelvin", "373.15"}, {"", 0, "Celsius", "Rankine", "491.67"},
      {"", 373.15, "Kelvin", "Reaumur", "80"},     {"", 32, "Fahrenheit", "Rankine", "491.67"},
      {"", 100, "Reaumur", "Fahrenheit", "257"},   {"", 671.67, "Rankine", "Fahrenheit", "212"},
      {"", 0, "Kelvin", "Rankine", "0"},           {"", -40, "Celsius", "Fahrenheit", "-40"},
      {"", -40, "Fahrenheit", "Celsius", "-40"},   {"", 212, "Fahrenheit", "Reaumur", "80"},
      {"", 491.67, "Rankine", "Reaumur", "0"},     {"", 1.8, "Rankine", "Kelvin", "1"},
      {"", 80, "Reaumur", "Kelvin", "373.15"},     {"", 0, "Reaumur", "Rankine", "491.67"},
      {"", 100, "Celsius", "Kelvin", "373.15"},    {"", 100, "Celsius", "Reaumur", "80"},
      {"", 373.15, "Kelvin", "Fahrenheit", "212"}, {"", 10, "Kelvin", "Kelvin", "10"},
  };
  // Texts are compared instead of ratios because several answers are 0, which could not be divided
  // by.
  for (const Case& c : cases)
    EXPECT_EQ(Convert("Temperature", c.value, c.from, c.to), c.expected)
        << c.value << " " << c.from << " to " << c.to;
  // Temperature treats -1 as having no value, unlike Distance, where the same position selects the
  // second unit.
  EXPECT_EQ(ConvertUnits(1, "Temperature", 0, -1).status, ConvertStatus::NoValue);
  // Position 5 is one past the last of the five scales. It gives NoValue here, whereas Distance
  // answers OutOfRange for its own first invalid position.
  EXPECT_EQ(ConvertUnits(1, "Temperature", 5, 0).status, ConvertStatus::NoValue);
  // Going to Fahrenheit multiplies by at least 1.8, and 1.8E+308 lies just beyond the largest
  // double, about 1.797E+308.
  EXPECT_EQ(ConvertUnits(1e308, "Temperature", 0, 1).status, ConvertStatus::Overflow);
}

// Covers the edges of ConvertUnits: missing selections, positions outside the list, unknown
// categories and results too large for a double.
TEST_F(UnitConverter, PositionsNamesAndRange) {
  // -1 (no selection) reads the second unit.
  ConvertResult r = ConvertUnits(1, "Distance", -1, Position("Distance", "Metres"));
  // The unit at position 1 is a tenth of a metre, so 0.1 shows that -1 was read as that position
  // and not as the first unit, Centimetres.
  EXPECT_EQ(r.value, 0.1);
  EXPECT_EQ(ConvertUnits(1, "Distance", INT32_MIN, 0).status, ConvertStatus::OutOfRange);
  // Distance has 16 units at positions 0 to 15, so 16 is the first one past the end.
  EXPECT_EQ(ConvertUnits(1, "Distance", 16, 0).status, ConvertStatus::OutOfRange);
  // Category names match case-sensitively, and an unknown name gives NoValue even with positions
  // that are valid elsewhere.
  EXPECT_EQ(ConvertUnits(1, "distance", 0, 1).status, ConvertStatus::NoValue);
  EXPECT_EQ(ConvertUnits(1, "Weight", 0, 1).status, ConvertStatus::NoValue);
  // A township is about 9.3E+07 square metres and a barn 1E-28, so the ratio near 1E+36 lifts
  // 1e300 past the range of a double.
  EXPECT_EQ(
      ConvertUnits(1e300, "Area", Position("Area", "Townships"), Position("Area", "Barns")).status,
      ConvertStatus::Overflow);
  // The same unit on both sides returns the value unchanged.
  for (const Category& c : Categories())
    for (int i = 0; i < int(c.units.size()); ++i)
      ASSERT_EQ(ConvertUnits(0.1, c.name, i, i).value, 0.1) << c.name << " " << i;
}

// Follows an input from typed text to the shown result, error messages included, and then checks
// which display values are taken over as the first input.
TEST_F(UnitConverter, WindowOutputText) {
  int feet = Position("Distance", "Feet"), metres = Position("Distance", "Metres");
  struct {
    const char* input;
    const char* category;
    // With digits at 0 the result is not rounded; a positive count rounds to that many decimals.
    // Ties go to the even digit, so 0.125 becomes 0.12 and 0.375 becomes 0.38. A count of 18
    // leaves 2.5 and 1E+300 as they are, and -0.0001 rounded to 3 decimals shows "0" without a
    // minus sign.
    int from, to, digits;
    const char* text;
    // Set for unreadable input, overflow and a position outside the list. Empty input is not a
    // failure and gives empty text, and an unknown category shows "0", also without failing.
    bool failed;
  } cases[] = {
      {"", "Distance", feet, metres, 0, "", false},
      {"1", "Distance", metres, feet, 0, "3.28083989501312", false},
      {" 1,000 ", "Distance", metres, metres, 0, "1000", false},
      {"1.5E3", "Distance", metres, metres, 0, "1500", false},
      {"-", "Distance", metres, feet, 0, "Invalid Input!", true},
      {"abc", "Distance", metres, feet, 0, "Invalid Input!", true},
      {"1E+400", "Distance", metres, feet, 0, "Overflow!", true},
      {"1e300", "Area", Position("Area", "Townships"), Position("Area", "Barns"), 0, "Overflow!",
       true},
      {"1", "Distance", 99, 0, 0, "Invalid Input!", true},
      {"5", "Nothing", 0, 0, 0, "0", false},
      {"0.125", "Distance", metres, metres, 2, "0.12", false},
      {"0.375", "Distance", metres, metres, 2, "0.38", false},
      {"-2.5", "Distance", metres, metres, 1, "-2.5", false},
      {"2.5", "Distance", metres, metres, 18, "2.5", false},
      {"1", "Distance", metres, feet, 3, "3.281", false},
      {"1E300", "Distance", metres, metres, 18, "1E+300", false},
      {"-0.0001", "Distance", metres, metres, 3, "0", false},
      {"0.00001", "Distance", metres, metres, 0, "1E-05", false},
  };
  for (const auto& c : cases) {
    ConverterOutput out = ConvertInput(c.input, c.category, c.from, c.to, c.digits);
    EXPECT_EQ(out.text, c.text) << '"' << c.input << '"';
    EXPECT_EQ(out.failed, c.failed) << '"' << c.input << '"';
  }
  // A display of zero, an empty one or one that does not read as a decimal number starts the
  // converter at 1; other values, negative ones included, are kept.
  EXPECT_EQ(InitialInput("0"), "1");
  EXPECT_EQ(InitialInput("1F"), "1") << "a hexadecimal display";
  EXPECT_EQ(InitialInput("101"), "101") << "a binary display reads as decimal digits";
  EXPECT_EQ(InitialInput("-2.5"), "-2.5");
  EXPECT_EQ(InitialInput(""), "1");
  win::NumberFormat f;
  // Both separators are swapped together, since the comma served as the group separator until now
  // and cannot play both parts.
  f.decimalSeparator = std::string(1, ',');
  f.groupSeparator = std::string(1, '.');
  win::SetNumberFormatOverride(&f);
  // With the same unit on both sides the value is unchanged, so this shows that reading the input
  // and writing the result both follow the current decimal separator.
  EXPECT_EQ(ConvertInput("1,5", "Distance", metres, metres, 0).text, "1,5");
}

}  // namespace
}  // namespace mUnitConverter
