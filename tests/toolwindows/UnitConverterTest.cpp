/*
 * Checks the converter's catalogue of units and the text it shows for typed numbers. Names in the
 * tables become list positions through Position, and those positions go to ConvertInput, which
 * yields the shown text and a failed flag, or to ConvertUnits, which yields a Double and a status.
 * The catalogue is checked first by shape and then factor by factor against kDefinitions, which
 * must stay in the catalogue's own order. The conversions are then checked as exact strings, since
 * the last shown digit, halves, overflow and values near zero are what the tables are about. These
 * strings depend on the number format override that the fixture installs before a test and removes
 * after it.
 */
#include "toolwindows/mUnitConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Locale.h"
#include "runtime/NumberText.h"

namespace mUnitConverter {
namespace {

// The expected strings are written with a point as decimal separator, so a test run under the
// user's regional settings could fail on a machine that writes a comma. Tests declared with TEST_F
// on this fixture each get a fresh object, with SetUp before the body and TearDown after it.
class UnitConverter : public ::testing::Test {
 protected:
  // Runs before each test body, so a test starts from the same number format whatever the one
  // before it installed. WindowOutputText relies on this when it switches to a comma format in its
  // last lines.
  void SetUp() override {
    // A default-constructed format gives the point as decimal separator and the comma as group
    // separator: the expected texts hold values such as 9.80665, and the input " 1,000 " in
    // WindowOutputText reads as 1000.
    win::NumberFormat f;
    win::SetNumberFormatOverride(&f);
  }
  // Null takes the override away again. GoogleTest calls TearDown even when a fatal assertion
  // ended the body early, so neither the fixture's format nor the comma format set by
  // WindowOutputText stays behind for tests of other fixtures.
  void TearDown() override { win::SetNumberFormatOverride(nullptr); }
};

// Turns a unit's name into its index in the category's list, the form in which ConvertInput and
// ConvertUnits take units. Tables written with names keep working when units are inserted or
// moved. A name that isn't found gives -100 and not -1, because -1 has a meaning of its own: as
// the source position of "Distance" it reads the second unit (see PositionsNamesAndRange).
int Position(const std::string& category, const std::string& unit) {
  // The lookup is by exact spelling; PositionsNamesAndRange shows that "distance" in lower case is
  // not taken for "Distance".
  const Category* c = FindCategory(category);
  // An unknown category is told only by the returned -100, with no test failure recorded at this
  // point, unlike the unknown unit further down. The caller's own comparison has to show it.
  if (!c) return -100;
  // The first unit with the name wins. CatalogueShape requires names to be unique within a
  // category, so the first match is also the sole one.
  for (size_t i = 0; i < c->units.size(); ++i)
    if (c->units[i].name == unit) return static_cast<int>(i);
  // ADD_FAILURE records the failure and lets the function go on to its return. The fatal macros
  // (FAIL, ASSERT_*) return without a value and so would not compile in a function that returns
  // int.
  ADD_FAILURE() << "no unit " << unit << " in " << category;
  return -100;
}

// The window's output for the value typed as the program writes it.
std::string Convert(const std::string& category, double value, const std::string& from,
                    const std::string& to) {
  // The value goes through text on purpose, so that parsing, conversion and formatting are covered
  // together. The "." matches the decimal separator of the fixture's format, and the last argument
  // 0 turns rounding to places off. For example 36 "Kilometres per Hour" is typed as "36" and
  // comes back as "10" in "Metres per Second". The failed flag is dropped here; a failure would
  // still be seen, as a text such as "Overflow!" in place of the number.
  return ConvertInput(vb::DoubleToText(value, "."), category, Position(category, from),
                      Position(category, to), 0)
      .text;
}

// Pins the catalogue's outline: categories by name and order, unit counts, unique names, a base
// unit in each category with factors, and the two size constants. Adding a unit on purpose means
// changing the count in the table below and kUnitCount, besides adding the unit's row to
// kDefinitions.
TEST_F(UnitConverter, CatalogueShape) {
  auto cats = Categories();
  // An ASSERT and not an EXPECT, because the loop below reads expected with the catalogue's index,
  // and a catalogue of another size would not match the table row for row. The table has to grow
  // together with kCategoryCount for the same reason.
  ASSERT_EQ(cats.size(), size_t(kCategoryCount));
  // One row for each category, in list order, with its number of units. The 24 counts add up to
  // 507, and the loop's total is compared with kUnitCount, so a unit moved from one category to
  // another is caught here even though the sum stays the same.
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
  // Summed from the catalogue itself and not from the table, so that the comparison after the loop
  // ties kUnitCount to the units that are really there.
  size_t total = 0;
  for (size_t i = 0; i < cats.size(); ++i) {
    // Compared by index, so a category that is renamed or out of place fails here. Two categories
    // swapped give two failures, one for each position.
    EXPECT_EQ(cats[i].name, expected[i].first);
    // The name is streamed into the message because two bare counts would not tell which category
    // has changed.
    EXPECT_EQ(cats[i].units.size(), expected[i].second) << cats[i].name;
    total += cats[i].units.size();
    // A new set for each category: names must be unique within a category only. Across categories
    // they do recur; "Newton Metres", for one, is a unit of both Energy and Torque.
    std::set<std::string_view> names;
    // Temperature starts out as having its base, since its scales differ by offsets as well as by
    // size and are converted by formulas. No single factor can say that 0 Celsius is 32
    // Fahrenheit, so the search for a factor of 1 does not apply to it.
    bool hasBase = cats[i].name == kTemperature;
    for (const Unit& u : cats[i].units) {
      // insert gives false in second when the name is already in the set. A duplicate could not be
      // reached by name, since Position stops at the first match, and a user could not tell the
      // two entries apart in the list.
      EXPECT_TRUE(names.insert(u.name).second) << "duplicate " << u.name;
      // Comparing a Double with == is right here, because the base unit's factor is 1 by
      // definition and 1 is exact in binary. Several units of a category may have it: Bytes and
      // Octets are both 1 in "Computer Storage".
      if (u.factor == 1) hasBase = true;
      // A factor is the unit's size in the category's base unit, so outside the temperature scales
      // it has to be positive. The temperature entries are left out, as their conversion does not
      // come from a factor.
      if (cats[i].name != kTemperature) {
        EXPECT_GT(u.factor, 0) << u.name;
      }
    }
    // Checked after the unit loop, because the base unit may stand anywhere in the list; in
    // Distance it is "Metres", after "Light Years".
    EXPECT_TRUE(hasBase) << cats[i].name << " has a unit of factor 1";
  }
  // Together with the size check at the start of the test this makes both constants true of the
  // catalogue. TheReadmeTellsTheCatalogueSize builds its text from the same constants and so
  // depends on this check for its meaning.
  EXPECT_EQ(total, size_t(kUnitCount));
  // List order (the catalogue's: these units in this order, whatever stands between
  // them), and the one name the To list spells differently.
  const Category* distance = FindCategory("Distance");
  // A sample and not the whole list: only neighbours in this array are compared, which is three
  // comparisons, and units between them in the catalogue do not matter. The complete order is
  // checked elsewhere, by walking kDefinitions in step with the catalogue.
  const char* const inOrder[] = {"Centimetres", "Hectometres", "Inches", "Yards"};
  // Starts at 1 so that inOrder[i - 1] exists. Strictly less is the right test, since two
  // different names cannot share a position.
  for (size_t i = 1; i < std::size(inOrder); ++i)
    EXPECT_LT(Position("Distance", inOrder[i - 1]), Position("Distance", inOrder[i]))
        << inOrder[i - 1] << " before " << inOrder[i];
  // The cast needs a position that was found, that is one from 0 up to the last unit. The earlier
  // ordering checks have already looked the same name up.
  const auto& hectometres = distance->units[size_t(Position("Distance", "Hectometres"))];
  // Only the name given for the To list changes. The catalogue entry keeps "Hectometres", which is
  // the spelling that Position and the tables have to use.
  EXPECT_EQ(ToListName(hectometres), "Hectometers");
  // The counterpart to the line above: an ordinary unit passes through ToListName with its name as
  // it stands.
  EXPECT_EQ(ToListName(distance->units[size_t(Position("Distance", "Inches"))]), "Inches");
  // The temperature scales stand in the order of the Scale enum.
  const Category* temp = FindCategory("Temperature");
  // Positions 1 and 4 of the five scales are pinned here. TemperatureFormulas finds its scales by
  // name in this same list, so a scale standing in a place that belongs to another would also show
  // up there, as wrong readings.
  EXPECT_EQ(temp->units[1].name, "Fahrenheit");
  EXPECT_EQ(temp->units[4].name, "Rankine");
}

// The README tells the converter's size as the constants say it ("24 categories, 507
// units" in its menu table): a unit or category added changes the constants, and this
// names the README's line to follow them.
TEST_F(UnitConverter, TheReadmeTellsTheCatalogueSize) {
  // The path climbs two levels from ORVEL_TEST_DATA, so that macro has to be a string naming a
  // directory two levels below the one that holds README.md. If the test data moves to another
  // depth, this path must change with it.
  std::ifstream in(std::string(ORVEL_TEST_DATA) + "/../../README.md");
  // Ends the test when the README cannot be opened. Going on would search an empty text and report
  // a wrong catalogue size, which would send the reader to the wrong place.
  ASSERT_TRUE(in) << "no README.md beside tests/";
  std::stringstream text;
  // Reads the whole document at once, line breaks included, so the search below can look for a
  // phrase without knowing which line it is on.
  text << in.rdbuf();
  // Built from the constants and not from a literal, so the test itself needs no edit when the
  // catalogue grows. Only the README does, and the failure message prints the words it should
  // hold.
  const std::string size =
      std::to_string(kCategoryCount) + " categories, " + std::to_string(kUnitCount) + " units";
  // The match is literal, from the opening bracket to the closing one, with single spaces between
  // the words. A line break inside the phrase in the README, or another wording around the
  // numbers, fails just as a wrong number does.
  EXPECT_NE(text.str().find("(the unit converter, " + size + ")"), std::string::npos)
      << "README.md's Edit menu row does not say \"" << size << "\"";
}

// One known equivalence: value units of from are expected units of to. EveryCategoryBothDirections
// runs a row forwards and then backwards, while TemperatureFormulas runs its rows in the written
// direction only.
struct Case {
  // Must match the catalogue's spelling exactly. TemperatureFormulas leaves it empty in its rows
  // and passes "Temperature" itself.
  const char* category;
  // Held as a Double, so it suits amounts that come out of DoubleToText as they were written.
  // Inputs with more digits than a Double holds need the string fields of the later tables.
  double value;
  const char* from;
  const char* to;
  // The exact text of the output box and not a number to be approached: "1E-05" and "0.00001" are
  // different here. In kCases it must also read back as a number, as the reverse check parses it.
  const char* expected;
};

// Equivalences known from the units' definitions, each checked in both directions as the
// window shows them (15 significant digits): the factors are the definitions themselves,
// so these come out exact.
const Case kCases[] = {
    {"Acceleration", 1, "Free fall", "Metres per Second Squared", "9.80665"},
    {"Acceleration", 1, "Feet per Second Squared", "Inches per Second Squared", "12"},
    {"Angles", 1, "Degrees", "Minutes", "60"},
    {"Angles", 1, "Degrees", "Seconds", "3600"},
    {"Angles", 1, "Octants", "Point", "4"},
    {"Angles", 1, "Right angle", "Gon", "100"},
    {"Angles", 100, "Grads", "Degrees", "90"},
    {"Angles", 100, "Gon", "Degrees", "90"},
    {"Angles", 1, "Gon", "Grads", "1"},
    {"Angles", 1, "Circles", "Degrees", "360"},
    {"Angles", 1, "Turns", "Degrees", "360"},
    {"Angles", 1, "Revolutions", "Degrees", "360"},
    {"Angles", 1, "Circles", "Grads", "400"},
    {"Angles", 1, "Circles", "Mil", "6400"},
    {"Angles", 6400, "Mil", "Degrees", "360"},
    {"Angles", 1, "Right angle", "Degrees", "90"},
    {"Angles", 1, "Quadrants", "Degrees", "90"},
    {"Angles", 1, "Sextants", "Degrees", "60"},
    {"Angles", 1, "Sign", "Degrees", "30"},
    {"Angles", 1, "Octants", "Degrees", "45"},
    {"Angles", 1, "Point", "Degrees", "11.25"},
    {"Angles", 1, "Circles", "Radians", "6.28318530717959"},
    {"Angular Acceleration", 1, "Revolutions per Second Squared", "Radians per Second Squared",
     "6.28318530717959"},
    {"Angular Acceleration", 1, "RPM per Second", "Degrees per Second Squared", "6"},
    {"Angular Velocity", 1, "Radians per Millisecond", "Radians per Second", "1000"},
    {"Angular Velocity", 1, "Revolutions per Minute", "RPMs", "1"},
    {"Angular Velocity", 1, "Degrees per Second", "Degrees per Minute", "60"},
    {"Angular Velocity", 1, "Revolutions per Hour", "Degrees per Hour", "360"},
    {"Area", 1, "Acres", "Square Feet", "43560"},
    {"Area", 1, "Square Miles", "Acres", "640"},
    {"Area", 1, "Square Yards", "Square Feet", "9"},
    {"Area", 1, "Townships", "Sections", "36"},
    {"Area", 1, "Acres", "Roods", "4"},
    {"Area", 1, "Square Furlongs", "Acres", "10"},
    {"Computer Storage", 1, "Gigabytes", "Megabytes", "1024"},
    {"Computer Storage", 1, "Bytes", "Bits", "8"},
    {"Computer Storage", 1, "Terabits", "Gigabytes", "128"},
    {"Computer Storage", 1, "Kilobytes", "Nibbles", "2048"},
    {"Computer Storage", 1, "Exabytes", "Petabytes", "1024"},
    {"Computer Storage", 1, "Exabits", "Bytes", "1.44115188075856E+17"},
    {"Data Rate", 1, "Kilobits per Second", "Bits per Second", "1024"},
    {"Data Rate", 1, "Bytes per Second", "Bits per Second", "8"},
    {"Data Rate", 1, "Gigabytes per Second", "Gigabits per Second", "8"},
    {"Data Rate", 60, "Megabytes per Minute", "Megabits per Second", "8"},
    {"Data Rate", 60, "Terabytes per Hour", "Terabits per Minute", "8"},
    {"Density", 1, "Grams per Cubic Centimetre", "Kilograms per Cubic Metre", "1000"},
    {"Density", 1, "Kilograms per Liter", "Grams per Liter", "1000"},
    {"Density", 1, "Pounds per Cubic Foot", "Pounds per Cubic Yard", "27"},
    {"Density", 1, "Pounds per Gallon (US)", "Grains per Gallon (US)", "7000"},
    {"Density", 1, "Pounds per Gallon (US)", "Ounces per Gallon", "16"},
    {"Density", 1, "Pounds per Cubic Foot", "Pounds per Cubic Inch", "0.000578703703703704"},
    {"Distance", 1, "Miles", "Kilometres", "1.609344"},
    {"Distance", 1, "Nautical Miles", "Metres", "1852"},
    {"Distance", 1, "Yards", "Feet", "3"},
    {"Distance", 1, "Furlongs", "Yards", "220"},
    {"Distance", 1, "Hectometres", "Decimetres", "1000"},
    {"Distance", 1, "Light Years", "Metres", "9.4607304725808E+15"},
    {"Distance", 1, "Parsecs", "Metres", "3.08567758149137E+16"},
    {"Energy", 1, "Kilowatt Hours", "Joules", "3600000"},
    {"Energy", 1, "Calories (th)", "Joules", "4.184"},
    {"Energy", 1, "Therms (IT)", "British Thermal Units (IT)", "100000"},
    {"Energy", 1, "Therms (th)", "British Thermal Units (th)", "100000"},
    {"Energy", 1, "Therms (59 F)", "British Thermal Units (59 F)", "100000"},
    {"Energy", 1, "British Thermal Units (IT)", "Joules", "1055.05585262"},
    {"Energy", 1, "Watt Hours", "Kilojoules", "3.6"},
    {"Energy", 1, "Kilocalories (15 F)", "Calories (15 F)", "1000"},
    {"Energy", 1, "Kilocalories (20 F)", "Calories (20 F)", "1000"},
    {"Energy", 1, "Kilocalories (Mean)", "Calories (Mean)", "1000"},
    {"Energy", 1, "Kilocalories (IT)", "Calories (IT)", "1000"},
    {"Energy", 1, "Kilocalories (th)", "Calories (th)", "1000"},
    {"Energy", 1, "Electron Volts", "Joules", "1.602176634E-19"},
    {"Energy", 1, "Giga-Electron Volts", "Mega-Electron Volts", "1000"},
    {"Energy", 1, "Horsepower Seconds", "Joules", "745.69987158227"},
    {"Energy", 1, "Horsepower Hours", "Horsepower Minutes", "60"},
    {"Energy", 1, "Horsepower Seconds", "Foot-Pounds", "550"},
    {"Flow", 1, "Cubic Metres per Second", "Litres per Second", "1000"},
    {"Flow", 1, "Litres per Minute", "Litres per Hour", "60"},
    {"Flow", 1, "Gallons (UK) per Second", "Litres per Second", "4.54609"},
    {"Flow", 1, "Gallons (US) per Second", "Litres per Second", "3.785411784"},
    {"Flow", 1, "Gallons (UK) per Hour", "Fluid Ounces (UK) per Hour", "160"},
    {"Flow", 1, "Gallons (US) per Minute", "Fluid Ounces (US) per Minute", "128"},
    {"Flow", 1, "Acre-Feet per Day", "Acre-Inches per Day", "12"},
    {"Flow", 8.76, "MegaGallons (US) per Year (365 days)", "Gallons (US) per Hour", "1000"},
    {"Force", 1, "Kilograms Force", "Newtons", "9.80665"},
    {"Force", 1, "Kips Force", "Pounds Force", "1000"},
    {"Force", 1, "Dynes", "Newtons", "1E-05"},
    {"Force", 1, "Pounds Force", "Ounces Force", "16"},
    {"Force", 1, "Tons Force", "Pounds Force", "2240"},
    {"Fuel Consumption", 1, "Miles per Litre", "Kilometres per Litre", "1.609344"},
    {"Fuel Consumption", 1, "Kilometres per Litre", "Metres per Litre", "1000"},
    {"Fuel Consumption", 1, "Kilometres per Litre", "Kilometres per Gallon (UK)", "4.54609"},
    {"Fuel Consumption", 1, "Kilometres per Litre", "Kilometres per Gallon (US)", "3.785411784"},
    {"Fuel Consumption", 1, "Nautical Miles per Gallon (US)", "Kilometres per Gallon (US)",
     "1.852"},
    {"Illumination", 1, "Phots", "Lux", "10000"},
    {"Illumination", 1, "Centimetre-Candles", "Phots", "1"},
    {"Illumination", 1, "Flame", "Lumens per Square Foot", "4"},
    {"Mass", 1, "Carats", "Points", "100"},
    {"Mass", 1, "Lot (Russian)", "Zolotnik", "3"},
    {"Mass", 1, "Kilograms", "Points", "500000"},
    {"Mass", 1, "Pood", "Funt", "40"},
    {"Mass", 1, "Funt", "Lot (Russian)", "32"},
    {"Mass", 1, "Zolotnik", "Dolya", "96"},
    {"Mass", 1, "Funt", "Kilograms", "0.40951241"},
    {"Mass", 1, "Pounds", "Ounces", "16"},
    {"Mass", 1, "Stones", "Pounds", "14"},
    {"Mass", 1, "Pounds (Troy)", "Ounces (Troy)", "12"},
    {"Mass", 1, "Berkovets", "Pood", "10"},
    {"Mass", 1, "Pounds", "Grains", "7000"},
    {"Mass", 1, "Tons", "HundredWeights", "20"},
    {"Mass", 1, "Slugs", "Kilograms", "14.5939029372064"},
    {"Mass", 1, "Taels (Japanese)", "Momme", "10"},
    {"Power", 1, "Horsepower", "Watts", "745.69987158227"},
    {"Power", 1, "Horsepower", "Foot-Pounds per Second", "550"},
    {"Power", 1, "Horsepower (Metric)", "Kilogram Meters per Second", "75"},
    {"Power", 1, "Kilowatts", "Joules per Second", "1000"},
    {"Power", 1, "Kilocalories per Hour", "Calories per Hour", "1000"},
    {"Power", 60, "Calories per Hour", "Calories per Minute", "1"},
    {"Power", 1, "Calories per Hour", "Watts", "0.001163"},
    {"Power", 1, "British thermal unit per Second", "British thermal unit per Hour", "3600"},
    {"Power", 1, "Kilojoules per Minute", "Kilojoules per Hour", "60"},
    {"Pressure", 1, "Atmospheres", "Pascals", "101325"},
    {"Pressure", 1, "Bars", "Millibars", "1000"},
    {"Pressure", 1, "Atmospheres", "Torrs", "760"},
    {"Pressure", 1, "PSI", "Pounds per Sq Inch", "1"},
    {"Pressure", 1, "Millimetres of Mercury at 0 C", "Pascals", "133.322387415"},
    {"Pressure", 1, "Inches of Mercury at 0 C", "Millimetres of Mercury at 0 C", "25.4"},
    {"Pressure", 1, "Metres of Water at 4 C", "Centimetres of Water at 4 C", "100"},
    {"Pressure", 1, "Feet of Water at 39.2 F", "Inches of Water at 39.2 F", "12"},
    {"Pressure", 1, "Metres of Sea Water", "Bars", "0.1"},
    {"Pressure", 1, "Feet of Sea Water", "Pounds per Sq Foot", "64"},
    {"Radioactivity", 1, "Curies", "Becquerels", "37000000000"},
    {"Radioactivity", 1, "Rutherford", "Becquerels", "1000000"},
    {"Radioactivity", 1, "Curies", "Rutherford", "37000"},
    {"Time", 1, "Hours", "Minutes", "60"},
    {"Time", 1, "Fortnights", "Days", "14"},
    {"Time", 1, "Years (Julian)", "Days", "365.25"},
    {"Time", 1, "Years (Gregorian)", "Days", "365.2425"},
    {"Time", 1, "Years (Tropical)", "Days", "365.242191"},
    {"Time", 1, "Centuries", "Years", "100"},
    {"Time", 1, "Decades (Gregorian)", "Years (Gregorian)", "10"},
    {"Time", 1, "Centuries (Tropical)", "Decades (Tropical)", "10"},
    {"Torque", 1, "Kilogram Metres", "Newton Metres", "9.80665"},
    {"Torque", 1, "Pound Feet", "Pound Inches", "12"},
    {"Torque", 1, "Ton Feet", "Pound Feet", "2240"},
    {"Velocity", 36, "Kilometres per Hour", "Metres per Second", "10"},
    {"Velocity", 1, "MPH", "Miles per Hour", "1"},
    {"Velocity", 1, "Knots (US)", "Kilometres per Hour", "1.852"},
    {"Velocity", 1, "Knots (UK)", "Metres per Hour", "1853.184"},
    {"Velocity", 1, "Knots (UK)", "Feet per Hour", "6080"},
    {"Velocity", 1, "Speed of Light", "Kilometres per Second", "299792.458"},
    {"Velocity", 1, "Mach (Dry Air at Sea Level)", "Speed of Sound (Dry Air at Sea Level)", "1"},
    {"Volume", 1, "Cubic Metres", "Litres", "1000"},
    {"Volume", 1, "Gallons", "Quarts", "4"},
    {"Volume", 1, "Cubic Feet", "Cubic Inches", "1728"},
    {"Volume", 1, "Cups (US)", "Tablespoon", "16"},
    {"Volume", 1, "Tablespoon", "Teaspoon", "3"},
    {"Volume", 1, "Gallons (UK)", "Litres", "4.54609"},
    {"Volume", 1, "Gallons", "Litres", "3.785411784"},
    {"Volume", 1, "MegaGallons (US)", "Gallons", "1000000"},
    {"Volume", 1, "Barrels (Oil)", "Gallons", "42"},
    {"Volume", 1, "Barrels (UK)", "Gallons (UK)", "36"},
    {"Volume", 1, "Cubic Yards", "Cubic Feet", "27"},
    {"Volume (Dry)", 1, "Bushels", "Pecks", "4"},
    {"Volume (Dry)", 1, "Pecks", "Quarts", "8"},
    {"Volume (Dry)", 1, "Quarts", "Pints", "2"},
    {"Volume (Dry)", 1, "Bushels", "Litres", "35.23907016688"},
    {"Volume (Dry)", 1, "Gills (UK)", "Litres", "0.1420653125"},
    {"Volume (Dry)", 1, "Gills (US)", "Litres", "0.11829411825"},
};

// Each row is shown forwards and then back from its own expected text. For "Flow", 8.76 million
// gallons in a year of 365 days, which is 8760 hours, give 1000 gallons an hour, and 1000 gallons
// an hour must read "8.76" again. Rows are therefore chosen so that both directions come out clean
// after rounding to 15 digits.
TEST_F(UnitConverter, EveryCategoryBothDirections) {
  // Collects the categories that the rows touch. Without it, a category added to the catalogue
  // with no row in kCases would pass unnoticed.
  std::set<std::string> covered;
  for (const Case& c : kCases) {
    // Compared as text, so the number of digits and the form of the exponent are checked as well.
    // An exabit is 2^57 or 144115188075855872 bytes, for example, and has to show as
    // "1.44115188075856E+17".
    EXPECT_EQ(Convert(c.category, c.value, c.from, c.to), c.expected)
        << c.value << " " << c.from << " to " << c.to;
    // The way back starts from the rounded text, so a row must survive that loss. For Exabits the
    // text is 128 bytes too large, which gives about 1.0000000000000009 and still shows as "1".
    // One metre in feet would not do: "3.28083989501312" feet read back as 0.999999999999999
    // metres, as a row of HalvesJudgedByEveryDigitOfTheValue shows. The dereference needs expected
    // to be a readable number, so failure texts have no place in kCases.
    EXPECT_EQ(Convert(c.category, *vb::TextToDouble(c.expected), c.to, c.from),
              vb::DoubleToText(c.value, "."))
        << c.expected << " " << c.to << " to " << c.from;
    // A set, so the many rows of one category count once.
    covered.insert(c.category);
  }
  // A count is enough here, because a misspelt category could not give the expected texts in the
  // checks above. A new category has to bring at least one row with it.
  EXPECT_EQ(covered.size(), size_t(kCategoryCount - 1));  // all but Temperature
}

// Where the definitions below come from.
constexpr const char* kSI = "SI Brochure";
// These strings are for people: they reach the output only through Definition::source, in the
// message for a factor that disagrees. No check reads them, so rewording one cannot change a
// result.
constexpr const char* kNist = "NIST SP 811";
// Used for the imperial measures that differ from the United States ones of the same name, such as
// the gallon of 4.54609 litres against 3.785411784, and for weights such as the stone and the ton
// of 2240 pounds.
constexpr const char* kUk = "UK Weights and Measures Act 1985";
// Binary multiples go up in steps of 1024 and not 1000, for the data rates as well as for storage:
// a kilobit per second is 1024 bits per second in this catalogue.
constexpr const char* kIec = "IEC 80000-13 (binary multiples)";
// Serves the three Roman rows of Mass. The table takes the libra as 327.45 g, inside the range
// named here, and the uncia as its twelfth: 327.45 / 12 = 27.2875 g.
constexpr const char* kRoman = "the Roman libra, a modern estimate (322 to 329 g), and its twelfth";

// One row of the reference table that EveryFactorByItsDefinition walks in step with the catalogue.
// Rows are found by their place and not by a search, so a unit added to the catalogue needs its
// row at the same place in the table, and a unit that moves takes its row along.
struct Definition {
  // Category and unit are compared with the catalogue before the value is, so a row out of place
  // is reported as a wrong name and not as a wrong factor.
  const char* category;
  const char* unit;
  // Text for the failure message, never evaluated. Whoever changes a definition has to work out
  // value again as well. As an example of how the two belong together, "24*grain" for Pennyweights
  // is 24 times 64.79891 mg, which is 1.55517384 g and stands as 0.00155517384 kg.
  const char* definition;  // in the category's base unit, with the symbols below
  // The literal is rounded to the nearest Double when it is compiled, which keeps about 16 of the
  // written digits. That is far finer than the tolerance it is tested with, so the extra digits
  // only record the calculation.
  double value;            // the definition worked out to 21 digits
  // Either one of the shared strings above or a text of its own where a unit needs a closer
  // explanation, as "compass point: 1/32 turn" does.
  const char* source;
};

// Every unit of the catalogue (but the temperature scales) in list order, by its
// definition, the value worked out apart from the catalogue in 40-digit arithmetic.
// Symbols: turn = 2 pi rad, deg = pi/180 rad; h, min, d in seconds; yd = 0.9144 m,
// ft = 0.3048 m, in = 0.0254 m, mi = 1609.344 m, acre = 4840 yd^2; lb = 0.45359237 kg,
// oz = lb/16, grain = 64.79891 mg; g0 = 9.80665 m/s^2, lbf = lb*g0, slug = lbf/ft
// (kg), hp = 550 ft lbf/s; USgal = 231 in^3, UKgal = 4.54609 L, USbu = 2150.42 in^3,
// L = 0.001 m^3; cal_IT = 4.1868 J, cal_th = 4.184 J, Btu = cal*1000*lb/1.8;
// eV = 1.602176634e-19 J; atm = 101325 Pa; Hg0C = 13595.1 kg/m^3 (mercury at 0 C,
// conventional), water4C = 999.972 kg/m^3; Ki..Ei = 1024^1..6; a365 = 365 d,
// a_Greg = 365.2425 d, a_Jul = 365.25 d, a_trop = 365.242191 d; au = 149597870700 m;
// funt = 0.40951241 kg; libra = 0.32745 kg; therm_US = 105480400 J; a0_ISA = the speed of sound at
// sea level in the ICAO standard atmosphere, sqrt(1.4 * 8.31432 / 0.0289644 * 288.15) m/s.
const Definition kDefinitions[] = {
    {"Acceleration", "Centimetres per Second Squared", "0.01", 0.01, kSI},
    {"Acceleration", "Feet per Second Squared", "ft", 0.3048, kNist},
    {"Acceleration", "Free fall", "g0", 9.80665, "SI Brochure: standard acceleration of free fall"},
    {"Acceleration", "Inches per Second Squared", "in", 0.0254, kNist},
    {"Acceleration", "Metres per Second Squared", "1", 1, kSI},
    {"Acceleration", "Millimetres per Second Squared", "0.001", 0.001, kSI},
    {"Angles", "Circles", "turn", 6.28318530717958647693, kSI},
    {"Angles", "Degrees", "deg", 0.0174532925199432957692, kSI},
    {"Angles", "Gon", "turn/400", 0.0157079632679489661923, kSI},
    {"Angles", "Grads", "turn/400", 0.0157079632679489661923, kSI},
    {"Angles", "Mil", "turn/6400", 0.00098174770424681038702, "NATO mil: 1/6400 turn"},
    {"Angles", "Minutes", "deg/60", 0.000290888208665721596154, kSI},
    {"Angles", "Octants", "turn/8", 0.785398163397448309616, "eighth of a turn"},
    {"Angles", "Point", "turn/32", 0.196349540849362077404, "compass point: 1/32 turn"},
    {"Angles", "Quadrants", "turn/4", 1.57079632679489661923, "quarter turn"},
    {"Angles", "Radians", "1", 1, kSI},
    {"Angles", "Revolutions", "turn", 6.28318530717958647693, kSI},
    {"Angles", "Right angle", "turn/4", 1.57079632679489661923, "quarter turn"},
    {"Angles", "Seconds", "deg/3600", 4.8481368110953599359e-6, kSI},
    {"Angles", "Sextants", "turn/6", 1.04719755119659774615, "sixth of a turn"},
    {"Angles", "Sign", "turn/12", 0.523598775598298873077, "zodiac sign: 30 degrees"},
    {"Angles", "Turns", "turn", 6.28318530717958647693, kSI},
    {"Angular Acceleration", "Degrees per Second Squared", "deg", 0.0174532925199432957692, kSI},
    {"Angular Acceleration", "Radians per Second Squared", "1", 1, kSI},
    {"Angular Acceleration", "Revolutions per Second Squared", "turn", 6.28318530717958647693, kSI},
    {"Angular Acceleration", "RPM per Second", "turn/60", 0.104719755119659774615, kSI},
    {"Angular Velocity", "Degrees per Hour", "deg/h", 4.8481368110953599359e-6, kSI},
    {"Angular Velocity", "Degrees per Microsecond", "deg*1e6", 17453.2925199432957692, kSI},
    {"Angular Velocity", "Degrees per Millisecond", "deg*1000", 17.4532925199432957692, kSI},
    {"Angular Velocity", "Degrees per Minute", "deg/min", 0.000290888208665721596154, kSI},
    {"Angular Velocity", "Degrees per Second", "deg", 0.0174532925199432957692, kSI},
    {"Angular Velocity", "Radians per Hour", "1/h", 0.000277777777777777777778, kSI},
    {"Angular Velocity", "Radians per Microsecond", "1e6", 1000000, kSI},
    {"Angular Velocity", "Radians per Millisecond", "1000", 1000, kSI},
    {"Angular Velocity", "Radians per Minute", "1/min", 0.0166666666666666666667, kSI},
    {"Angular Velocity", "Radians per Second", "1", 1, kSI},
    {"Angular Velocity", "Revolutions per Hour", "turn/h", 0.00174532925199432957692, kSI},
    {"Angular Velocity", "Revolutions per Minute", "turn/min", 0.104719755119659774615, kSI},
    {"Angular Velocity", "Revolutions per Second", "turn", 6.28318530717958647693, kSI},
    {"Angular Velocity", "RPMs", "turn/min", 0.104719755119659774615, kSI},
    {"Area", "Acres", "acre", 4046.8564224, "NIST SP 811: international acre, 4840 square yards"},
    {"Area", "Barns", "1e-28", 1.0e-28, kSI},
    {"Area", "Darcy", "1e-6*1e-3*0.01/(atm*1e-4)", 9.86923266716012830002e-13,
     "darcy: 1 cP, 1 cm3/s, 1 cm over 1 atm, 1 cm2"},
    {"Area", "Hectares", "10000", 10000, kSI},
    {"Area", "Roods", "acre/4", 1011.7141056, "UK Weights and Measures Act 1985 (quarter acre)"},
    {"Area", "Sections", "mi^2", 2589988.110336, "NIST SP 811: one square mile"},
    {"Area", "Square Centimetres", "1e-4", 0.0001, kSI},
    {"Area", "Square Feet", "ft^2", 0.09290304, kNist},
    {"Area", "Square Furlongs", "(220*yd)^2", 40468.564224, kNist},
    {"Area", "Square Inches", "in^2", 0.00064516, kNist},
    {"Area", "Square Kilometres", "1e6", 1000000, kSI},
    {"Area", "Square Metres", "1", 1, kSI},
    {"Area", "Square Microns", "1e-12", 1.0e-12, kSI},
    {"Area", "Square Miles", "mi^2", 2589988.110336, kNist},
    {"Area", "Square Millimetres", "1e-6", 1.0e-6, kSI},
    {"Area", "Square Perches", "(5.5*yd)^2", 25.29285264, "NIST SP 811: perch of 5.5 yards"},
    {"Area", "Square Rods", "(5.5*yd)^2", 25.29285264, "NIST SP 811: rod of 5.5 yards"},
    {"Area", "Square Yards", "yd^2", 0.83612736, kNist},
    {"Area", "Sulung", "200*acre", 809371.28448, "Kentish sulung taken as 200 acres"},
    {"Area", "Townships", "36*mi^2", 93239571.972096, "NIST SP 811: 36 square miles"},
    {"Computer Storage", "Bits", "1/8", 0.125, kIec},
    {"Computer Storage", "Blocks", "512", 512, "block of 512 bytes"},
    {"Computer Storage", "Bytes", "1", 1, kIec},
    {"Computer Storage", "Exabits", "Ei/8", 144115188075855872, kIec},
    {"Computer Storage", "Exabytes", "Ei", 1152921504606846976, kIec},
    {"Computer Storage", "Gigabits", "Gi/8", 134217728, kIec},
    {"Computer Storage", "Gigabytes", "Gi", 1073741824, kIec},
    {"Computer Storage", "Kilobits", "Ki/8", 128, kIec},
    {"Computer Storage", "Kilobytes", "Ki", 1024, kIec},
    {"Computer Storage", "Megabits", "Mi/8", 131072, kIec},
    {"Computer Storage", "Megabytes", "Mi", 1048576, kIec},
    {"Computer Storage", "Nibbles", "0.5", 0.5, kIec},
    {"Computer Storage", "Octets", "1", 1, kIec},
    {"Computer Storage", "Petabits", "Pi/8", 140737488355328, kIec},
    {"Computer Storage", "Petabytes", "Pi", 1125899906842624, kIec},
    {"Computer Storage", "Terabits", "Ti/8", 137438953472, kIec},
    {"Computer Storage", "Terabytes", "Ti", 1099511627776, kIec},
    {"Data Rate", "Baud", "1", 1, "one symbol per second, one bit a symbol"},
    {"Data Rate", "Bits per Hour", "1/h", 0.000277777777777777777778, kIec},
    {"Data Rate", "Bits per Minute", "1/min", 0.0166666666666666666667, kIec},
    {"Data Rate", "Bits per Second", "1", 1, kIec},
    {"Data Rate", "Bytes per Hour", "8/h", 0.00222222222222222222222, kIec},
    {"Data Rate", "Bytes per Minute", "8/min", 0.133333333333333333333, kIec},
    {"Data Rate", "Bytes per Second", "8", 8, kIec},
    {"Data Rate", "Gigabits per Hour", "Gi/h", 298261.617777777777778, kIec},
    {"Data Rate", "Gigabits per Minute", "Gi/min", 17895697.0666666666667, kIec},
    {"Data Rate", "Gigabits per Second", "Gi", 1073741824, kIec},
    {"Data Rate", "Gigabytes per Hour", "8*Gi/h", 2386092.94222222222222, kIec},
    {"Data Rate", "Gigabytes per Minute", "8*Gi/min", 143165576.533333333333, kIec},
    {"Data Rate", "Gigabytes per Second", "8*Gi", 8589934592, kIec},
    {"Data Rate", "Kilobits per Hour", "Ki/h", 0.284444444444444444444, kIec},
    {"Data Rate", "Kilobits per Minute", "Ki/min", 17.0666666666666666667, kIec},
    {"Data Rate", "Kilobits per Second", "Ki", 1024, kIec},
    {"Data Rate", "Kilobytes per Hour", "8*Ki/h", 2.27555555555555555556, kIec},
    {"Data Rate", "Kilobytes per Minute", "8*Ki/min", 136.533333333333333333, kIec},
    {"Data Rate", "Kilobytes per Second", "8*Ki", 8192, kIec},
    {"Data Rate", "Megabits per Hour", "Mi/h", 291.271111111111111111, kIec},
    {"Data Rate", "Megabits per Minute", "Mi/min", 17476.2666666666666667, kIec},
    {"Data Rate", "Megabits per Second", "Mi", 1048576, kIec},
    {"Data Rate", "Megabytes per Hour", "8*Mi/h", 2330.16888888888888889, kIec},
    {"Data Rate", "Megabytes per Minute", "8*Mi/min", 139810.133333333333333, kIec},
    {"Data Rate", "Megabytes per Second", "8*Mi", 8388608, kIec},
    {"Data Rate", "Terabits per Hour", "Ti/h", 305419896.604444444444, kIec},
    {"Data Rate", "Terabits per Minute", "Ti/min", 18325193796.2666666667, kIec},
    {"Data Rate", "Terabits per Second", "Ti", 1099511627776, kIec},
    {"Data Rate", "Terabytes per Hour", "8*Ti/h", 2443359172.83555555556, kIec},
    {"Data Rate", "Terabytes per Minute", "8*Ti/min", 146601550370.133333333, kIec},
    {"Data Rate", "Terabytes per Second", "8*Ti", 8796093022208, kIec},
    {"Density", "Grains per Gallon (US)", "grain/USgal", 0.0171180610452709469348, kNist},
    {"Density", "Grams per Cubic Centimetre", "1000", 1000, kSI},
    {"Density", "Grams per Liter", "1", 1, kSI},
    {"Density", "Grams per Cubic Metre", "0.001", 0.001, kSI},
    {"Density", "Kilograms per Liter", "1000", 1000, kSI},
    {"Density", "Kilograms per Cubic Metre", "1", 1, kSI},
    {"Density", "Milligrams per Cubic Metre", "1e-6", 1.0e-6, kSI},
    {"Density", "Ounces per Gallon", "oz/USgal", 7.48915170730603928399,
     "NIST SP 811: ounce per US gallon"},
    {"Density", "Pounds per Cubic Foot", "lb/ft^3", 16.0184633739601395797, kNist},
    {"Density", "Pounds per Gallon (UK)", "lb/UKgal", 99.7763726631016983826, kUk},
    {"Density", "Pounds per Gallon (US)", "lb/USgal", 119.826427316896628544, kNist},
    {"Density", "Pounds per Cubic Inch", "lb/in^3", 27679.9047102031211936, kNist},
    {"Density", "Pounds per Cubic Yard", "lb/yd^3", 0.593276421257782947395, kNist},
    {"Density", "Slug per Cubic Foot", "slug/ft^3", 515.378818393196203441, kNist},
    {"Density", "Tons per Cubic Yard", "2000*lb/yd^3", 1186.55284251556589479,
     "NIST SP 811: short ton per cubic yard"},
    {"Distance", "Centimetres", "0.01", 0.01, kSI},
    {"Distance", "Decimetres", "0.1", 0.1, kSI},
    {"Distance", "Feet", "ft", 0.3048, kNist},
    {"Distance", "Furlongs", "220*yd", 201.168, kNist},
    {"Distance", "Hectometres", "100", 100, kSI},
    {"Distance", "Inches", "in", 0.0254, kNist},
    {"Distance", "Kilometres", "1000", 1000, kSI},
    {"Distance", "Light Years", "299792458*a_Jul", 9460730472580800,
     "IAU: c times the Julian year"},
    {"Distance", "Metres", "1", 1, kSI},
    {"Distance", "Micrometres", "1e-6", 1.0e-6, kSI},
    {"Distance", "Miles", "mi", 1609.344, kNist},
    {"Distance", "Millimetres", "0.001", 0.001, kSI},
    {"Distance", "Nanometres", "1e-9", 1.0e-9, kSI},
    {"Distance", "Nautical Miles", "1852", 1852, kSI},
    {"Distance", "Parsecs", "648000/pi*au", 30856775814913672.7891,
     "IAU 2012 au, IAU 2015 B2 parsec"},
    {"Distance", "Yards", "yd", 0.9144, kNist},
    {"Energy", "British Thermal Units (39 F)", "1059.67", 1059.67, kNist},
    {"Energy", "British Thermal Units (59 F)", "therm_US/100000", 1054.804,
     "NIST SP 811: 1.054804E+03 J"},
    {"Energy", "British Thermal Units (60 F)", "1054.68", 1054.68, kNist},
    {"Energy", "British Thermal Units (IT)", "Btu_IT", 1055.05585262, kNist},
    {"Energy", "British Thermal Units (Mean)", "1055.87", 1055.87, kNist},
    {"Energy", "British Thermal Units (th)", "Btu_th", 1054.35026448888888889, kNist},
    {"Energy", "Calories (15 F)", "4.1858", 4.1858, kNist},
    {"Energy", "Calories (20 F)", "4.1819", 4.1819, kNist},
    {"Energy", "Calories (IT)", "cal_IT", 4.1868, kNist},
    {"Energy", "Calories (Mean)", "4.19002", 4.19002, kNist},
    {"Energy", "Calories (th)", "cal_th", 4.184, kNist},
    {"Energy", "Electron Volts", "eV", 1.602176634e-19, kSI},
    {"Energy", "Ergs", "1e-7", 1.0e-7, kSI},
    {"Energy", "Foot-Poundals", "lb*ft*ft", 0.0421401100938048, kNist},
    {"Energy", "Foot-Pounds", "lbf*ft", 1.3558179483314004, kNist},
    {"Energy", "Giga-Electron Volts", "eV*1e9", 1.602176634e-10, kSI},
    {"Energy", "Gigajoules", "1e9", 1000000000, kSI},
    {"Energy", "Horsepower Hours", "hp*h", 2684519.537696172792, kNist},
    {"Energy", "Horsepower Minutes", "hp*min", 44741.9922949362132, kNist},
    {"Energy", "Horsepower Seconds", "hp", 745.69987158227022, kNist},
    {"Energy", "Joules", "1", 1, kSI},
    {"Energy", "Kilocalories (15 F)", "4185.8", 4185.8, kNist},
    {"Energy", "Kilocalories (20 F)", "4181.9", 4181.9, kNist},
    {"Energy", "Kilocalories (IT)", "1000*cal_IT", 4186.8, kNist},
    {"Energy", "Kilocalories (Mean)", "4190.02", 4190.02, kNist},
    {"Energy", "Kilocalories (th)", "1000*cal_th", 4184, kNist},
    {"Energy", "Kilo-Electron Volts", "eV*1000", 1.602176634e-16, kSI},
    {"Energy", "Kilogram Metres", "g0", 9.80665, kNist},
    {"Energy", "Kilojoules", "1000", 1000, kSI},
    {"Energy", "Kilowatt Hours", "kWh", 3600000, kSI},
    {"Energy", "Kilowatt Minutes", "60000", 60000, kSI},
    {"Energy", "Kilowatt Seconds", "1000", 1000, kSI},
    {"Energy", "Mega-Electron Volts", "eV*1e6", 1.602176634e-13, kSI},
    {"Energy", "Megajoules", "1e6", 1000000, kSI},
    {"Energy", "Millijoules", "0.001", 0.001, kSI},
    {"Energy", "Newton Metres", "1", 1, kSI},
    {"Energy", "Thermies", "4.1855e6", 4185500, "thermie: 4.1855 MJ (French legal unit, 1961)"},
    {"Energy", "Therms (39 F)", "1.05967e8", 105967000, "NIST SP 811: 100000 Btu"},
    {"Energy", "Therms (59 F)", "therm_US", 105480400, "NIST SP 811: the US therm, 1.054804E+08 J"},
    {"Energy", "Therms (60 F)", "1.05468e8", 105468000, "NIST SP 811: 100000 Btu"},
    {"Energy", "Therms (IT)", "Btu_IT*100000", 105505585.262, kNist},
    {"Energy", "Therms (Mean)", "1.05587e8", 105587000, "NIST SP 811: 100000 Btu"},
    {"Energy", "Therms (th)", "Btu_th*100000", 105435026.448888888889, kNist},
    {"Energy", "Watt Hours", "3600", 3600, kSI},
    {"Energy", "Watt Minutes", "60", 60, kSI},
    {"Energy", "Watt Seconds", "1", 1, kSI},
    {"Energy", "Watt Years", "a_Greg", 31556952, "Gregorian year of 365.2425 days"},
    {"Flow", "Acre-Feet per Day", "acre*ft/d", 0.0142764101568, kNist},
    {"Flow", "Acre-Feet per Year (365 days)", "acre*ft/a365", 3.91134524843835616438e-5, kNist},
    {"Flow", "Acre-Inches per Day", "acre*in/d", 0.0011897008464, kNist},
    {"Flow", "Cubic Centimetres per Hour", "1e-6/h", 2.77777777777777777778e-10, kSI},
    {"Flow", "Cubic Centimetres per Minute", "1e-6/min", 1.66666666666666666667e-8, kSI},
    {"Flow", "Cubic Centimetres per Second", "1e-6", 1.0e-6, kSI},
    {"Flow", "Cubic Feet per Hour", "ft^3/h", 7.86579072e-6, kNist},
    {"Flow", "Cubic Feet per Minute", "ft^3/min", 0.0004719474432, kNist},
    {"Flow", "Cubic Feet per Second", "ft^3", 0.028316846592, kNist},
    {"Flow", "Cubic Inches per Hour", "in^3/h", 4.55196222222222222222e-9, kNist},
    {"Flow", "Cubic Inches per Minute", "in^3/min", 2.73117733333333333333e-7, kNist},
    {"Flow", "Cubic Inches per Second", "in^3", 1.6387064e-5, kNist},
    {"Flow", "Cubic Metres per Hour", "1/h", 0.000277777777777777777778, kSI},
    {"Flow", "Cubic Metres per Minute", "1/min", 0.0166666666666666666667, kSI},
    {"Flow", "Cubic Metres per Second", "1", 1, kSI},
    {"Flow", "Cubic Millimetres per Hour", "1e-9/h", 2.77777777777777777778e-13, kSI},
    {"Flow", "Cubic Millimetres per Minute", "1e-9/min", 1.66666666666666666667e-11, kSI},
    {"Flow", "Cubic Millimetres per Second", "1e-9", 1.0e-9, kSI},
    {"Flow", "Cubic Yards per Hour", "yd^3/h", 0.00021237634944, kNist},
    {"Flow", "Cubic Yards per Minute", "yd^3/min", 0.0127425809664, kNist},
    {"Flow", "Cubic Yards per Second", "yd^3", 0.764554857984, kNist},
    {"Flow", "Fluid Ounces (UK) per Hour", "UKgal/160/h", 7.89251736111111111111e-9, kUk},
    {"Flow", "Fluid Ounces (UK) per Minute", "UKgal/160/min", 4.73551041666666666667e-7, kUk},
    {"Flow", "Fluid Ounces (UK) per Second", "UKgal/160", 2.84130625e-5, kUk},
    {"Flow", "Fluid Ounces (US) per Hour", "USgal/128/h", 8.21486932291666666667e-9, kNist},
    {"Flow", "Fluid Ounces (US) per Minute", "USgal/128/min", 4.92892159375e-7, kNist},
    {"Flow", "Fluid Ounces (US) per Second", "USgal/128", 2.95735295625e-5, kNist},
    {"Flow", "Gallons (UK) per Hour", "UKgal/h", 1.26280277777777777778e-6, kUk},
    {"Flow", "Gallons (UK) per Minute", "UKgal/min", 7.57681666666666666667e-5, kUk},
    {"Flow", "Gallons (UK) per Second", "UKgal", 0.00454609, kUk},
    {"Flow", "Gallons (US) per Hour", "USgal/h", 1.05150327333333333333e-6, kNist},
    {"Flow", "Gallons (US) per Minute", "USgal/min", 6.30901964e-5, kNist},
    {"Flow", "Gallons (US) per Second", "USgal", 0.003785411784, kNist},
    {"Flow", "Kilolitres per Hour", "1/h", 0.000277777777777777777778, kSI},
    {"Flow", "Kilolitres per Minute", "1/min", 0.0166666666666666666667, kSI},
    {"Flow", "Kilolitres per Second", "1", 1, kSI},
    {"Flow", "Litres per Hour", "0.001/h", 2.77777777777777777778e-7, kSI},
    {"Flow", "Litres per Minute", "0.001/min", 1.66666666666666666667e-5, kSI},
    {"Flow", "Litres per Second", "0.001", 0.001, kSI},
    {"Flow", "MegaGallons (UK) per Year (365 days)", "UKgal*1e6/a365", 0.000144155568239472349061,
     kUk},
    {"Flow", "MegaGallons (US) per Year (365 days)", "USgal*1e6/a365", 0.000120034620243531202435,
     kNist},
    {"Flow", "Millilitres per Hour", "1e-6/h", 2.77777777777777777778e-10, kSI},
    {"Flow", "Millilitres per Minute", "1e-6/min", 1.66666666666666666667e-8, kSI},
    {"Flow", "Millilitres per Second", "1e-6", 1.0e-6, kSI},
    {"Force", "Atomic Units of Force", "8.2387234983e-8", 8.2387234983e-8, "CODATA 2018"},
    {"Force", "Crinals", "0.1", 0.1, "crinal: 0.1 N"},
    {"Force", "Dynes", "1e-5", 1.0e-5, kSI},
    {"Force", "Giganewtons", "1e9", 1000000000, kSI},
    {"Force", "Grams Force", "g0/1000", 0.00980665, kNist},
    {"Force", "Joules per Metre", "1", 1, kSI},
    {"Force", "Kilograms Force", "g0", 9.80665, kNist},
    {"Force", "Kilonewtons", "1000", 1000, kSI},
    {"Force", "Kiloponds", "g0", 9.80665, kNist},
    {"Force", "Kilopounds Force", "1000*lbf", 4448.2216152605, kNist},
    {"Force", "Kips Force", "1000*lbf", 4448.2216152605, kNist},
    {"Force", "Meganewtons", "1e6", 1000000, kSI},
    {"Force", "Millinewtons", "0.001", 0.001, kSI},
    {"Force", "Nanonewtons", "1e-9", 1.0e-9, kSI},
    {"Force", "Newtons", "1", 1, kSI},
    {"Force", "Ounces Force", "lbf/16", 0.27801385095378125, kNist},
    {"Force", "Poundals", "lb*ft", 0.138254954376, kNist},
    {"Force", "Pounds Force", "lbf", 4.4482216152605, kNist},
    {"Force", "Tonnes Force", "1000*g0", 9806.65, kNist},
    {"Force", "Tons (Short) Force", "2000*lbf", 8896.443230521, kNist},
    {"Force", "Tons Force", "2240*lbf", 9964.01641818352, kNist},
    {"Fuel Consumption", "Kilometres per Gallon (UK)", "L/UKgal", 0.219969248299087787527, kUk},
    {"Fuel Consumption", "Kilometres per Gallon (US)", "L/USgal", 0.26417205235814841538, kNist},
    {"Fuel Consumption", "Kilometres per Litre", "1", 1, kSI},
    {"Fuel Consumption", "Metres per Gallon (UK)", "L/UKgal/1000", 0.000219969248299087787527, kUk},
    {"Fuel Consumption", "Metres per Gallon (US)", "L/USgal/1000", 0.00026417205235814841538,
     kNist},
    {"Fuel Consumption", "Metres per Litre", "0.001", 0.001, kSI},
    {"Fuel Consumption", "Miles per Gallon (UK)", "mi/1000*L/UKgal", 0.35400618993464713633, kUk},
    {"Fuel Consumption", "Miles per Gallon (US)", "mi/1000*L/USgal", 0.425143707430272003401,
     kNist},
    {"Fuel Consumption", "Miles per Litre", "mi/1000", 1.609344, kNist},
    {"Fuel Consumption", "Nautical Miles per Gallon (UK)", "1.852*L/UKgal", 0.407383047849910582501,
     kUk},
    {"Fuel Consumption", "Nautical Miles per Gallon (US)", "1.852*L/USgal", 0.489246640967290865284,
     kNist},
    {"Fuel Consumption", "Nautical Miles per Litre", "1.852", 1.852, kSI},
    {"Illumination", "Centimetre-Candles", "10000", 10000, kSI},
    {"Illumination", "Flame", "4/ft^2", 43.0556416668388892333, "flame: 4 foot-candles"},
    {"Illumination", "Lumens per Square Foot", "1/ft^2", 10.7639104167097223083, kNist},
    {"Illumination", "Lumens per Square Metre", "1", 1, kSI},
    {"Illumination", "Lux", "1", 1, kSI},
    {"Illumination", "Metre-Candles", "1", 1, kSI},
    {"Illumination", "MilliPhots", "10", 10, kSI},
    {"Illumination", "Noon-Day Sun Brightness", "10000/ft^2", 107639.104167097223083,
     "10000 foot-candles"},
    {"Illumination", "Nox", "0.001", 0.001, kSI},
    {"Illumination", "Phots", "10000", 10000, kSI},
    {"Mass", "Berkovets", "400*funt", 163.804964, "Russian law 1899: 10 pood"},
    {"Mass", "Carats", "2e-4", 0.0002, "NIST SP 811: metric carat"},
    {"Mass", "Centners", "100*lb", 45.359237, "cental of 100 pounds"},
    {"Mass", "Centners (Metric)", "100", 100, kSI},
    {"Mass", "Centners (Short Metric)", "50", 50, "German Zentner"},
    {"Mass", "Dolya", "funt/9216", 4.44349403211805555556e-5, "Russian law 1899: 1/96 zolotnik"},
    {"Mass", "Drams", "lb/256", 0.0017718451953125, kNist},
    {"Mass", "Funt", "funt", 0.40951241, "Russian law 1899"},
    {"Mass", "Grains", "grain", 6.479891e-5, kNist},
    {"Mass", "Grains (Metric)", "5e-5", 5.0e-5, "metric grain: 1/4 carat"},
    {"Mass", "Grams", "0.001", 0.001, kSI},
    {"Mass", "HundredWeights", "112*lb", 50.80234544, kUk},
    {"Mass", "HundredWeights (Short)", "100*lb", 45.359237, kNist},
    {"Mass", "Kilograms", "1", 1, kSI},
    {"Mass", "Kilopounds", "1000*lb", 453.59237, kNist},
    {"Mass", "Kips", "1000*lb", 453.59237, kNist},
    {"Mass", "Libras (Metric)", "1", 1, "libra as the kilogram"},
    {"Mass", "Libras (Roman)", "libra", 0.32745, kRoman},
    {"Mass", "Livre", "9216/18827.15", 0.489505846609816143176,
     "French law 1799: livre of 9216 grains"},
    {"Mass", "Lot (Russian)", "funt/32", 0.0127972628125, "Russian law 1899: 3 zolotnik"},
    {"Mass", "Micrograms", "1e-9", 1.0e-9, kSI},
    {"Mass", "Milligrams", "1e-6", 1.0e-6, kSI},
    {"Mass", "Momme", "0.00375", 0.00375, "Japanese Measurement Law: 3.75 g"},
    {"Mass", "Nanograms", "1e-12", 1.0e-12, kSI},
    {"Mass", "Ounces", "oz", 0.028349523125, kNist},
    {"Mass", "Ounces (Troy)", "480*grain", 0.0311034768, kNist},
    {"Mass", "Pennyweights", "24*grain", 0.00155517384, kNist},
    {"Mass", "Pfund", "0.5", 0.5, "metric pound"},
    {"Mass", "Picograms", "1e-15", 1.0e-15, kSI},
    {"Mass", "Points", "2e-6", 2.0e-6, "carat point: 1/100 carat"},
    {"Mass", "Pood", "40*funt", 16.3804964, "Russian law 1899"},
    {"Mass", "Pounds", "lb", 0.45359237, kNist},
    {"Mass", "Pounds (Troy)", "5760*grain", 0.3732417216, kNist},
    {"Mass", "Quarters", "28*lb", 12.70058636, kUk},
    {"Mass", "Quarters (Short)", "25*lb", 11.33980925, kNist},
    {"Mass", "Quintals", "100*lb", 45.359237, "quintal of 100 pounds"},
    {"Mass", "Quintals (Metric)", "100", 100, kSI},
    {"Mass", "Roman Ounces (unciae)", "libra/12", 0.0272875, kRoman},
    {"Mass", "Roman Pounds (librae)", "libra", 0.32745, kRoman},
    {"Mass", "Scruples", "20*grain", 0.0012959782, kNist},
    {"Mass", "Slugs", "slug", 14.5939029372063648294, kNist},
    {"Mass", "Stones", "14*lb", 6.35029318, kUk},
    {"Mass", "Taels (Chinese)", "4*lb/3/16", 0.0377993641666666666667,
     "Hong Kong Weights and Measures Ordinance"},
    {"Mass", "Taels (Japanese)", "0.0375", 0.0375, "Japanese: 10 momme"},
    {"Mass", "Tolas", "180*grain", 0.0116638038, "British Indian tola of 180 grains"},
    {"Mass", "Tonnes", "1000", 1000, kSI},
    {"Mass", "Tons", "2240*lb", 1016.0469088, kUk},
    {"Mass", "Tons (Short)", "2000*lb", 907.18474, kNist},
    {"Mass", "Zentners", "50", 50, "German Zentner"},
    {"Mass", "Zolotnik", "funt/96", 0.00426575427083333333333, "Russian law 1899"},
    {"Power", "British thermal unit per Hour", "Btu_IT/h", 0.293071070172222222222, kNist},
    {"Power", "British thermal unit per Minute", "Btu_IT/min", 17.5842642103333333333, kNist},
    {"Power", "British thermal unit per Second", "Btu_IT", 1055.05585262, kNist},
    {"Power", "Calories per Hour", "cal_IT/h", 0.001163, kNist},
    {"Power", "Calories per Minute", "cal_IT/min", 0.06978, kNist},
    {"Power", "Calories per Second", "cal_IT", 4.1868, kNist},
    {"Power", "Foot-Pounds per Second", "lbf*ft", 1.3558179483314004, kNist},
    {"Power", "Gigawatts", "1e9", 1000000000, kSI},
    {"Power", "Horsepower", "hp", 745.69987158227022, kNist},
    {"Power", "Horsepower (Metric)", "75*g0", 735.49875, kNist},
    {"Power", "Joules per Hour", "1/h", 0.000277777777777777777778, kSI},
    {"Power", "Joules per Minute", "1/min", 0.0166666666666666666667, kSI},
    {"Power", "Joules per Second", "1", 1, kSI},
    {"Power", "Kilocalories per Hour", "1000*cal_IT/h", 1.163, kNist},
    {"Power", "Kilocalories per Minute", "1000*cal_IT/min", 69.78, kNist},
    {"Power", "Kilocalories per Second", "1000*cal_IT", 4186.8, kNist},
    {"Power", "Kilogram Meters per Second", "g0", 9.80665, kNist},
    {"Power", "Kilojoules per Hour", "1000/h", 0.277777777777777777778, kSI},
    {"Power", "Kilojoules per Minute", "1000/min", 16.6666666666666666667, kSI},
    {"Power", "Kilojoules per Second", "1000", 1000, kSI},
    {"Power", "Kilowatts", "1000", 1000, kSI},
    {"Power", "Megawatts", "1e6", 1000000, kSI},
    {"Power", "Microwatts", "1e-6", 1.0e-6, kSI},
    {"Power", "Milliwatts", "0.001", 0.001, kSI},
    {"Power", "Pferdestarke", "75*g0", 735.49875, kNist},
    {"Power", "Terawatts", "1e12", 1000000000000, kSI},
    {"Power", "Watts", "1", 1, kSI},
    {"Pressure", "Atmospheres", "atm", 101325, kSI},
    {"Pressure", "Bars", "100000", 100000, kSI},
    {"Pressure", "Centimetres of Mercury at 0 C", "Hg0C*g0*0.01", 1333.22387415, kNist},
    {"Pressure", "Centimetres of Water at 4 C", "water4C*g0*0.01", 98.063754138, kNist},
    {"Pressure", "Dynes per Sq Centimetre", "0.1", 0.1, kSI},
    {"Pressure", "Dynes per Sq Metre", "1e-5", 1.0e-5, kSI},
    {"Pressure", "Feet of Sea Water", "64*lbf/ft^2", 3064.33657474149392743,
     "US Navy Diving Manual: 64 lb/ft3"},
    {"Pressure", "Feet of Water at 39.2 F", "water4C*g0*ft", 2988.98322612624, kNist},
    {"Pressure", "Gigapascals", "1e9", 1000000000, kSI},
    {"Pressure", "Grams per Sq Centimetre", "g0/1000/1e-4", 98.0665, kNist},
    {"Pressure", "Grams per Sq Metre", "g0/1000", 0.00980665, kNist},
    {"Pressure", "Hectobars", "1e7", 10000000, kSI},
    {"Pressure", "Hectopascals", "100", 100, kSI},
    {"Pressure", "Inches of Mercury at 0 C", "Hg0C*g0*in", 3386.388640341, kNist},
    {"Pressure", "Inches of Water at 39.2 F", "water4C*g0*in", 249.08193551052, kNist},
    {"Pressure", "Kilograms per Sq Centimetre", "g0/1e-4", 98066.5, kNist},
    {"Pressure", "Kilograms per Sq Metre", "g0", 9.80665, kNist},
    {"Pressure", "Kilopascals", "1000", 1000, kSI},
    {"Pressure", "Megapascals", "1e6", 1000000, kSI},
    {"Pressure", "Metres of Sea Water", "10000", 10000, "EN 13319: 0.1 bar"},
    {"Pressure", "Metres of Water at 4 C", "water4C*g0", 9806.3754138, kNist},
    {"Pressure", "Millibars", "100", 100, kSI},
    {"Pressure", "Millimetres of Mercury at 0 C", "Hg0C*g0*0.001", 133.322387415, kNist},
    {"Pressure", "Millimetres of Water at 4 C", "water4C*g0*0.001", 9.8063754138, kNist},
    {"Pressure", "Nanonewtons per Sq Micron", "1000", 1000, kSI},
    {"Pressure", "Newtons per Sq Metre", "1", 1, kSI},
    {"Pressure", "Ounces per Sq Foot", "lbf/16/ft^2", 2.99251618627099016351, kNist},
    {"Pressure", "Ounces per Sq Yard", "lbf/16/yd^2", 0.332501798474554462612, kNist},
    {"Pressure", "Pascals", "1", 1, kSI},
    {"Pressure", "Pounds per Sq Foot", "lbf/ft^2", 47.8802589803358426161, kNist},
    {"Pressure", "Pounds per Sq Inch", "lbf/in^2", 6894.75729316836133672, kNist},
    {"Pressure", "Pounds per Sq Yard", "lbf/yd^2", 5.32002877559287140179, kNist},
    {"Pressure", "PSI", "lbf/in^2", 6894.75729316836133672, kNist},
    {"Pressure", "Tonnes per Sq Centimetre", "1000*g0/1e-4", 98066500, kNist},
    {"Pressure", "Tonnes per Sq Metre", "1000*g0", 9806.65, kNist},
    {"Pressure", "Tons (Short) per Sq Foot", "2000*lbf/ft^2", 95760.5179606716852323, kNist},
    {"Pressure", "Tons (Short) per Sq Inch", "2000*lbf/in^2", 13789514.5863367226734, kNist},
    {"Pressure", "Tons per Sq Foot", "2240*lbf/ft^2", 107251.78011595228746, kNist},
    {"Pressure", "Tons per Sq Inch", "2240*lbf/in^2", 15444256.3366971293943, kNist},
    {"Pressure", "Torrs", "atm/760", 133.322368421052631579, kNist},
    {"Radioactivity", "Becquerels", "1", 1, kSI},
    {"Radioactivity", "Curies", "3.7e10", 37000000000, kNist},
    {"Radioactivity", "Rutherford", "1e6", 1000000, kNist},
    {"Time", "Centuries", "100*a365", 3153600000, "365-day years"},
    {"Time", "Centuries (Gregorian)", "100*a_Greg", 3155695200, "Gregorian year"},
    {"Time", "Centuries (Julian)", "100*a_Jul", 3155760000, "IAU Julian year"},
    {"Time", "Centuries (Tropical)", "100*a_trop", 3155692530.24, "tropical year 365.242191 d"},
    {"Time", "Days", "d", 86400, kSI},
    {"Time", "Decades", "10*a365", 315360000, "365-day years"},
    {"Time", "Decades (Gregorian)", "10*a_Greg", 315569520, "Gregorian year"},
    {"Time", "Decades (Julian)", "10*a_Jul", 315576000, "IAU Julian year"},
    {"Time", "Decades (Tropical)", "10*a_trop", 315569253.024, "tropical year 365.242191 d"},
    {"Time", "Fortnights", "14*d", 1209600, kSI},
    {"Time", "Gigaseconds", "1e9", 1000000000, kSI},
    {"Time", "Hours", "h", 3600, kSI},
    {"Time", "Kiloseconds", "1000", 1000, kSI},
    {"Time", "Megaseconds", "1e6", 1000000, kSI},
    {"Time", "Microseconds", "1e-6", 1.0e-6, kSI},
    {"Time", "Milliseconds", "0.001", 0.001, kSI},
    {"Time", "Minutes", "min", 60, kSI},
    {"Time", "Moments", "90", 90, "medieval moment: 1/40 hour"},
    {"Time", "Months (30 days)", "30*d", 2592000, kSI},
    {"Time", "Nanoseconds", "1e-9", 1.0e-9, kSI},
    {"Time", "Picoseconds", "1e-12", 1.0e-12, kSI},
    {"Time", "Seconds", "1", 1, kSI},
    {"Time", "Sidereal Days", "d/1.002737909350795", 86164.0905308328857269,
     "IAU 1982: mean sidereal day at J2000"},
    {"Time", "Sidereal Months", "27.321661547*d", 2360591.5576608, "mean sidereal month at J2000"},
    {"Time", "Sidereal Years", "365.256363004*d", 31558149.7635456, "IERS: sidereal year at J2000"},
    {"Time", "Weeks", "7*d", 604800, kSI},
    {"Time", "Years", "a365", 31536000, "365 days"},
    {"Time", "Years (Gregorian)", "a_Greg", 31556952, "Gregorian year"},
    {"Time", "Years (Julian)", "a_Jul", 31557600, "IAU Julian year"},
    {"Time", "Years (Tropical)", "a_trop", 31556925.3024, "tropical year 365.242191 d"},
    {"Torque", "Dyne Centimetres", "1e-7", 1.0e-7, kSI},
    {"Torque", "Gram Centimetres", "g0*1e-5", 9.80665e-5, kNist},
    {"Torque", "Kilogram Metres", "g0", 9.80665, kNist},
    {"Torque", "Nanonewton Metres", "1e-9", 1.0e-9, kSI},
    {"Torque", "Nanonewton Microns", "1e-15", 1.0e-15, kSI},
    {"Torque", "Newton Centimetres", "0.01", 0.01, kSI},
    {"Torque", "Newton Metres", "1", 1, kSI},
    {"Torque", "Newton Microns", "1e-6", 1.0e-6, kSI},
    {"Torque", "Ounce Inches", "lbf/16*in", 0.00706155181422604375, kNist},
    {"Torque", "Pound Feet", "lbf*ft", 1.3558179483314004, kNist},
    {"Torque", "Pound Inches", "lbf*in", 0.1129848290276167, kNist},
    {"Torque", "Poundal Feet", "lb*ft*ft", 0.0421401100938048, kNist},
    {"Torque", "Ton (Short) Feet", "2000*lbf*ft", 2711.6358966628008, kNist},
    {"Torque", "Ton Feet", "2240*lbf*ft", 3037.032204262336896, kNist},
    {"Torque", "Tonne Metres", "1000*g0", 9806.65, kNist},
    {"Velocity", "Centimetres per Hour", "0.01/h", 2.77777777777777777778e-6, kSI},
    {"Velocity", "Centimetres per Minute", "0.01/min", 0.000166666666666666666667, kSI},
    {"Velocity", "Centimetres per Second", "0.01", 0.01, kSI},
    {"Velocity", "Feet per Hour", "ft/h", 8.46666666666666666667e-5, kNist},
    {"Velocity", "Feet per Minute", "ft/min", 0.00508, kNist},
    {"Velocity", "Feet per Second", "ft", 0.3048, kNist},
    {"Velocity", "Inches per Hour", "in/h", 7.05555555555555555556e-6, kNist},
    {"Velocity", "Inches per Minute", "in/min", 0.000423333333333333333333, kNist},
    {"Velocity", "Inches per Second", "in", 0.0254, kNist},
    {"Velocity", "Kilometres per Hour", "1000/h", 0.277777777777777777778, kSI},
    {"Velocity", "Kilometres per Minute", "1000/min", 16.6666666666666666667, kSI},
    {"Velocity", "Kilometres per Second", "1000", 1000, kSI},
    {"Velocity", "Knots (UK)", "6080*ft/h", 0.514773333333333333333,
     "Admiralty knot: 6080 feet per hour"},
    {"Velocity", "Knots (US)", "1852/h", 0.514444444444444444444, kSI},
    {"Velocity", "KPH", "1000/h", 0.277777777777777777778, kSI},
    {"Velocity", "Mach (Dry Air at Sea Level)", "a0_ISA", 340.294107786935328727,
     "ICAO standard atmosphere at sea level"},
    {"Velocity", "Metres per Hour", "1/h", 0.000277777777777777777778, kSI},
    {"Velocity", "Metres per Minute", "1/min", 0.0166666666666666666667, kSI},
    {"Velocity", "Metres per Second", "1", 1, kSI},
    {"Velocity", "Microns per Microsecond", "1", 1, kSI},
    {"Velocity", "Microns per Second", "1e-6", 1.0e-6, kSI},
    {"Velocity", "Miles per Hour", "mi/h", 0.44704, kNist},
    {"Velocity", "Miles per Minute", "mi/min", 26.8224, kNist},
    {"Velocity", "Miles per Second", "mi", 1609.344, kNist},
    {"Velocity", "Millimetres per Hour", "0.001/h", 2.77777777777777777778e-7, kSI},
    {"Velocity", "Millimetres per Minute", "0.001/min", 1.66666666666666666667e-5, kSI},
    {"Velocity", "Millimetres per Second", "0.001", 0.001, kSI},
    {"Velocity", "MPH", "mi/h", 0.44704, kNist},
    {"Velocity", "Speed of Light", "299792458", 299792458, kSI},
    {"Velocity", "Speed of Sound (Dry Air at Sea Level)", "a0_ISA", 340.294107786935328727,
     "ICAO standard atmosphere at sea level"},
    {"Volume", "Acre-Feet", "acre*ft", 1233.48183754752, kNist},
    {"Volume", "Acre-Inches", "acre*in", 102.79015312896, kNist},
    {"Volume", "Barrels (Liquid)", "31.5*USgal", 0.119240471196, kNist},
    {"Volume", "Barrels (Oil)", "42*USgal", 0.158987294928, kNist},
    {"Volume", "Barrels (UK)", "36*UKgal", 0.16365924, kUk},
    {"Volume", "Cubic Centimetres", "1e-6", 1.0e-6, kSI},
    {"Volume", "Cubic Fathoms", "(6*ft)^3", 6.116438863872, kNist},
    {"Volume", "Cubic Feet", "ft^3", 0.028316846592, kNist},
    {"Volume", "Cubic Inches", "in^3", 1.6387064e-5, kNist},
    {"Volume", "Cubic Metres", "1", 1, kSI},
    {"Volume", "Cubic Microns", "1e-18", 1.0e-18, kSI},
    {"Volume", "Cubic Millimetres", "1e-9", 1.0e-9, kSI},
    {"Volume", "Cubic Yards", "yd^3", 0.764554857984, kNist},
    {"Volume", "Cups (US)", "USgal/16", 0.0002365882365, kNist},
    {"Volume", "Decilitres", "1e-4", 0.0001, kSI},
    {"Volume", "Gallons", "USgal", 0.003785411784, kNist},
    {"Volume", "Gallons (UK)", "UKgal", 0.00454609, kUk},
    {"Volume", "Kilolitres", "1", 1, kSI},
    {"Volume", "Litres", "0.001", 0.001, kSI},
    {"Volume", "MegaGallons (UK)", "UKgal*1e6", 4546.09, kUk},
    {"Volume", "MegaGallons (US)", "USgal*1e6", 3785.411784, kNist},
    {"Volume", "Millilitres", "1e-6", 1.0e-6, kSI},
    {"Volume", "Quarts", "USgal/4", 0.000946352946, kNist},
    {"Volume", "Stere", "1", 1, kSI},
    {"Volume", "Tablespoon", "USgal/256", 1.478676478125e-5, kNist},
    {"Volume", "Teaspoon", "USgal/768", 4.92892159375e-6, kNist},
    {"Volume (Dry)", "Barrels (US)", "7056*in^3*1000", 115.627123584,
     "NIST SP 811: 7056 cubic inches"},
    {"Volume (Dry)", "Bushels", "USbu*1000", 35.23907016688, "NIST SP 811: 2150.42 cubic inches"},
    {"Volume (Dry)", "Gills (UK)", "UKgal*1000/32", 0.1420653125, kUk},
    {"Volume (Dry)", "Gills (US)", "USgal*1000/32", 0.11829411825, kNist},
    {"Volume (Dry)", "Litres", "1", 1, kSI},
    {"Volume (Dry)", "Pecks", "USbu*1000/4", 8.80976754172, kNist},
    {"Volume (Dry)", "Pints", "USbu*1000/64", 0.5506104713575, kNist},
    {"Volume (Dry)", "Quarts", "USbu*1000/32", 1.101220942715, kNist},
};

// The value of a unit's exact form (fraction, pi, root), in long double.
long double FormValue(const tools::ExactForm& f) {
  // Both parts are widened before the division, so that a fraction such as 1/8 gives 0.125 and not
  // the 0 of an integer division. The result is compared with the unit's factor as a ratio that
  // may differ from 1 by 1e-15. Rounding a real number to a Double costs at most about 1.1e-16 of
  // its size, so the limit leaves room for the few multiplications here and still catches a form
  // that is not the factor's own.
  long double v = static_cast<long double>(f.numerator) / static_cast<long double>(f.denominator);
  // At most one of the two loops runs, by the sign of piPower, and neither runs at 0. A fraction
  // of 2 with a power of 1 gives 6.28318..., a full turn in radians.
  for (int i = 0; i < f.piPower; ++i) v *= 3.14159265358979323846264338327950288L;
  // Counts down for a negative power, as a definition with pi below the line needs: the parsec is
  // 648000/pi astronomical units.
  for (int i = 0; i > f.piPower; --i) v /= 3.14159265358979323846264338327950288L;
  // Worked out whatever rootPower is, but it enters the result only through the loops below, so
  // with a rootPower of 0 the root has no effect. The definition in the table above that needs a
  // square root is the speed of sound, used for "Mach (Dry Air at Sea Level)" and "Speed of Sound
  // (Dry Air at Sea Level)".
  const long double root = std::sqrt(static_cast<long double>(f.rootNumerator) /
                                     static_cast<long double>(f.rootDenominator));
  // Same scheme as for pi: a positive rootPower multiplies and a negative one divides, once for
  // each step. Keeping powers whole lets equal roots or powers of pi in two units cancel exactly,
  // which a rounded factor cannot do.
  for (int i = 0; i < f.rootPower; ++i) v *= root;
  for (int i = 0; i > f.rootPower; --i) v /= root;
  return v;
}

// Walks the catalogue and kDefinitions side by side and checks three things for each unit: that
// the row is for this unit, that the factor agrees with the row's value, and that the exact form
// agrees with the factor. The first two compare the catalogue with something worked out
// independently; the third ties its two ways of holding a size to each other.
TEST_F(UnitConverter, EveryFactorByItsDefinition) {
  // A relative tolerance, as it is applied to a ratio. A foot entered as 0.3049 instead of 0.3048
  // would give 1.00033 and fail by a wide margin, while the rounding of two Doubles stays around
  // 1e-16 and passes.
  constexpr double kAgreement = 1e-12;
  // Counts rows used so far, across all categories. It is not the unit's index in its category,
  // because kDefinitions is one flat table.
  size_t next = 0;
  for (const Category& c : Categories()) {
    // The temperature scales have no rows in kDefinitions. Without this skip their first unit
    // would be compared with the first row of Time and the test would stop there.
    if (c.name == kTemperature) continue;
    for (const Unit& u : c.units) {
      // Must come before the row is read, as the catalogue may have more units than the table has
      // rows. The message names the first unit that is left without one.
      ASSERT_LT(next, std::size(kDefinitions)) << "no definition for " << u.name;
      // Taking the row also moves on to the next one, so each pass of the loop uses up exactly one
      // row.
      const Definition& d = kDefinitions[next++];
      // Fatal, because once the two lists are out of step each later row would be compared with
      // the wrong unit. Stopping here reports the one place where they part. The category is
      // checked too, since a name alone is not enough: "Kilogram Metres" occurs in both Energy and
      // Torque.
      ASSERT_EQ(c.name, d.category);
      ASSERT_EQ(u.name, d.unit);
      // The ratio is compared with 1 and not the difference with 0, because the sizes run from
      // 1e-28 for Barns to more than 1e18 for Exabytes. No fixed difference would suit both ends.
      EXPECT_NEAR(u.factor / d.value, 1, kAgreement)
          << c.name << ": " << u.name << " is " << d.definition << " (" << d.source << ")";
      // The exact form the converter asks near a half is the same definition.
      EXPECT_NEAR(static_cast<double>(FormValue(u.form) / u.factor), 1, 1e-15) << u.name;
    }
  }
  // The loop only proves that each unit has a row. This catches the other case, rows left over at
  // the end of the table after a unit has been taken out of the catalogue.
  EXPECT_EQ(next, std::size(kDefinitions)) << "definitions of units the catalogue lacks";
}

// What the window shows is the exact value of the definitions rounded to 15 significant
// digits, halves to even: the values below were worked out apart from the program, in
// exact fractions (pi and the square root to 80 digits) from the definitions of the table
// above. Among them the readings whose 16th digit and beyond lie nearest to a half (where
// a Double's quotient of two Double factors shows the neighbour), and exact halves
// (ties), of factors and of the input's own digits.
TEST_F(UnitConverter, ShownDigitsAreTheDefinitionsCorrectlyRounded) {
  // The rows carry the input as text and call ConvertInput directly, because Convert would pass it
  // through a Double. An input such as 1.000000000000015 has no exact Double, so the tie it stands
  // for would be gone before the converter saw it.
  const struct {
    const char* category;
    // Typed digits, taken as they stand. 1.000000000000005 lies midway between two 15-digit values
    // and goes to the even one, "1", while 1.000000000000015 lies midway between ...01 and ...02
    // and goes up to "1.00000000000002".
    const char* input;
    const char* from;
    const char* to;
    // Ties can also come from the factors. One bit per second is 3600 / 8388608 megabytes per
    // hour, which is exactly 0.0004291534423828125; its 16 digits end in 5, so the even neighbour
    // ending in 812 is shown. For 0.3 blocks in gigabytes the digits are 143051147460937 and a 5,
    // and there the even neighbour is the upper one, ending in 938.
    const char* shown;
  } cases[] = {
      {"Pressure", "1", "Atmospheres", "Pounds per Sq Inch", "14.6959487755134"},
      {"Pressure", "1", "Pounds per Sq Inch", "Atmospheres", "0.0680459639098777"},
      {"Distance", "1", "Parsecs", "Light Years", "3.26156377716743"},
      {"Distance", "3.7", "Nautical Miles", "Light Years", "7.24299251507028E-13"},
      {"Flow", "1", "Litres per Second", "Gallons (US) per Minute", "15.8503231414889"},
      {"Flow", "1", "Cubic Inches per Hour", "Gallons (US) per Minute", "7.21500721500722E-05"},
      {"Force", "1", "Newtons", "Pounds Force", "0.22480894309971"},
      {"Fuel Consumption", "1", "Miles per Gallon (UK)", "Kilometres per Litre",
       "0.354006189934647"},
      {"Fuel Consumption", "1", "Kilometres per Litre", "Miles per Gallon (UK)",
       "2.82480936331822"},
      {"Velocity", "1", "Knots (UK)", "Kilometres per Hour", "1.853184"},
      {"Velocity", "1", "Kilometres per Hour", "Knots (UK)", "0.539611824837685"},
      {"Volume (Dry)", "1", "Litres", "Bushels", "0.0283775932584017"},
      {"Energy", "1", "Therms (59 F)", "Joules", "105480400"},
      {"Energy", "1", "British Thermal Units (59 F)", "Joules", "1054.804"},
      {"Energy", "1", "Therms (59 F)", "Therms (IT)", "0.999761289774968"},
      {"Energy", "2", "Calories (IT)", "Calories (20 F)", "2.00234343241111"},
      {"Time", "1", "Sidereal Months", "Days", "27.321661547"},
      {"Time", "1", "Sidereal Months", "Hours", "655.719877128"},
      {"Time", "1", "Days", "Sidereal Months", "0.0366009950851544"},
      {"Mass", "1", "Roman Pounds (librae)", "Grams", "327.45"},
      {"Mass", "1", "Libras (Roman)", "Grams", "327.45"},
      {"Mass", "1", "Roman Ounces (unciae)", "Grams", "27.2875"},
      {"Mass", "1", "Libras (Roman)", "Ounces", "11.5504588403901"},
      {"Mass", "1", "Roman Pounds (librae)", "Roman Ounces (unciae)", "12"},
      {"Mass", "-2.5", "Slugs", "Pood", "-2.22732916341997"},
      {"Power", "3.7", "Joules per Hour", "Horsepower (Metric)", "1.39738888445123E-06"},
      {"Time", "1", "Days", "Sidereal Days", "1.0027379093508"},
      {"Time", "7", "Days", "Sidereal Days", "7.01916536545556"},
      {"Data Rate", "1", "Bits per Second", "Megabytes per Hour", "0.000429153442382812"},
      {"Computer Storage", "-2.5", "Bytes", "Megabytes", "-2.38418579101562E-06"},
      {"Computer Storage", "0.3", "Blocks", "Gigabytes", "1.43051147460938E-07"},
      {"Mass", "1", "Pounds (Troy)", "Livre", "0.762486749004062"},
      {"Distance", "1.000000000000005", "Metres", "Metres", "1"},
      {"Distance", "1.000000000000015", "Metres", "Metres", "1.00000000000002"},
      {"Distance", "0.1", "Feet", "Inches", "1.2"},
  };
  // One direction only: the shown text is already rounded, so a trip back would test another input
  // and not this one.
  for (const auto& c : cases) {
    // The final 0 switches rounding to decimal places off, so what these rows test is the cut to
    // 15 significant digits alone.
    const ConverterOutput out = ConvertInput(c.input, c.category, Position(c.category, c.from),
                                             Position(c.category, c.to), 0);
    // Input and both units go into the message, as many rows expect similar digits.
    EXPECT_EQ(out.text, c.shown) << c.input << " " << c.from << " to " << c.to;
    // Text and flag are separate results of ConvertInput, so a right number with the flag set
    // would otherwise pass.
    EXPECT_FALSE(out.failed);
  }
}

TEST_F(UnitConverter, TemperatureFormulas) {
  // Each of the 20 ordered pairs of different scales occurs at least once, and Kelvin to itself
  // stands for the unchanged case. To follow one row: 100 Reaumur is 100 * 2.25 + 32 = 257
  // Fahrenheit. The value -40 is where Celsius and Fahrenheit meet, since -40 * 1.8 + 32 = -40.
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
  // No reverse check is needed in the loop, as the table holds both directions as rows of their
  // own.
  for (const Case& c : cases)
    EXPECT_EQ(Convert("Temperature", c.value, c.from, c.to), c.expected)
        << c.value << " " << c.from << " to " << c.to;
  // Positions outside the scales give NoValue in this category. That differs from the categories
  // with factors, where PositionsNamesAndRange expects OutOfRange for a bad position and lets -1
  // stand for the second unit.
  EXPECT_EQ(ConvertUnits(1, "Temperature", 0, -1).status, ConvertStatus::NoValue);
  // There are five scales at positions 0 to 4, so 5 is the first position past the end.
  EXPECT_EQ(ConvertUnits(1, "Temperature", 5, 0).status, ConvertStatus::NoValue);
  // Position 1 is Fahrenheit, as CatalogueShape pins. Its formula multiplies by 1.8 or more here,
  // and 1.8E+308 is beyond the largest Double, about 1.797E+308. The overflow has to come back as
  // a status and not as an infinite value.
  EXPECT_EQ(ConvertUnits(1e308, "Temperature", 0, 1).status, ConvertStatus::Overflow);
}

// What the window shows for a number typed as `input` (a temperature unless told), with
// rounding to `digits` places (0: off).
struct Reading {
  // A std::string and not a literal's pointer, since some rows build inputs of hundreds or
  // thousands of digits by joining strings.
  std::string input;
  const char* from;
  const char* to;
  // The request of the user for decimal places. It works on places after the point and comes
  // before the cut to 15 significant digits, so both can act on one value.
  int digits;
  // Also decides what the failed flag should be: the text "Overflow!" expects it set, and any
  // other text expects it clear.
  const char* shown;
  // Last in the struct so that it can be left off a row: aggregate initialisation then uses this
  // default, which keeps the temperature tables short. A field added after it, or moved behind it,
  // would shift what the rows mean.
  const char* category = "Temperature";
};

// Runs a table of readings through ConvertInput with the input exactly as typed. That is the
// difference from Convert, which starts from a Double and so could not carry the 20 or more digits
// many of these rows depend on.
void ExpectReadings(const std::vector<Reading>& readings) {
  for (const Reading& r : readings) {
    // Both names are looked up in the row's own category, so a table may mix categories, as the
    // one for halves does.
    const ConverterOutput out = ConvertInput(r.input, r.category, Position(r.category, r.from),
                                             Position(r.category, r.to), r.digits);
    // Inputs may be thousands of characters long, so the message shows the first 40, which is
    // enough to find the row.
    EXPECT_EQ(out.text, r.shown) << r.input.substr(0, 40) << " " << r.from << " to " << r.to
                                 << " rounded to " << r.digits;
    // Wrapping shown in std::string makes == compare the characters; two char pointers would be
    // compared by address. The rule covers overflow only, so a row expecting "Invalid Input!",
    // which also sets the flag, belongs in WindowOutputText and not here.
    EXPECT_EQ(out.failed, std::string(r.shown) == "Overflow!") << r.input.substr(0, 40);
  }
}

// A rest beyond the rounding place is judged against a half by every digit the value
// holds: the typed digits all, and a conversion's own digits far beyond the 15th, so a
// unit of the 15th digit (or of the 29th typed one) away from a half is never taken for
// one, while an exact half through the factors' last places stays a half. The expected
// values were worked out apart from the program in exact fractions.
TEST_F(UnitConverter, HalvesJudgedByEveryDigitOfTheValue) {
  // In the round trips, 0.0492125984251969 inches times 2.54 is about 0.12500000000000013
  // centimetres, just above the half, so two places give 0.13; one less in the last digit gives
  // 0.12. The range rows sit on the limits of a Double. A result overflows once it would no longer
  // round to the largest Double, at about 1.79769313486231580794E+308, which lies between the two
  // Kilometres rows. At the other end 0 appears at half the smallest subnormal, about
  // 2.47032822920623272E-324, which lies between the last two rows.
  ExpectReadings({
      // Near-halves above and below at 1 and 2 places, and the halves themselves.
      {"0.125000000000001", "Metres", "Metres", 2, "0.13", "Distance"},
      {"0.125", "Metres", "Metres", 2, "0.12", "Distance"},
      {"0.374999999999999", "Metres", "Metres", 2, "0.37", "Distance"},
      {"0.375", "Metres", "Metres", 2, "0.38", "Distance"},
      {"2.45000000000001", "Metres", "Metres", 1, "2.5", "Distance"},
      {"2.45", "Metres", "Metres", 1, "2.4", "Distance"},
      {"0.14999999999999", "Metres", "Metres", 1, "0.1", "Distance"},
      {"0.15", "Metres", "Metres", 1, "0.2", "Distance"},
      {"2.45000000000001", "Grams", "Grams", 1, "2.5", "Mass"},
      {"0.14999999999999", "Pounds", "Pounds", 1, "0.1", "Mass"},
      {"2.45000000000001", "Hours", "Hours", 1, "2.5", "Time"},
      {"0.14999999999999", "Days", "Days", 1, "0.1", "Time"},
      // At 15 places, and at the 15th significant digit with rounding off.
      {"0.1000000000000005000000000001", "Metres", "Metres", 15, "0.100000000000001", "Distance"},
      {"0.1000000000000004999999999999", "Metres", "Metres", 15, "0.1", "Distance"},
      {"0.1000000000000005", "Metres", "Metres", 15, "0.1", "Distance"},
      {"1.0000000000000250000000000001", "Metres", "Metres", 0, "1.00000000000003", "Distance"},
      {"1.000000000000025", "Metres", "Metres", 0, "1.00000000000002", "Distance"},
      {"1.00000000000001499999999999", "Metres", "Metres", 0, "1.00000000000001", "Distance"},
      {"100.00000000000050000000000001", "Metres", "Metres", 0, "100.000000000001", "Distance"},
      {"1.000000000000005000000000000000001", "Metres", "Metres", 0, "1.00000000000001",
       "Distance"},
      {"1.000000000000005" + std::string(200, '0') + "1", "Metres", "Metres", 0, "1.00000000000001",
       "Distance"},
      // Halves made by a factor: 0.25 in is 0.635 cm, 1 bit 0.125 bytes; 0.045 degrees
      // are 0.05 grads, the factors' pi cancelling.
      {"0.25", "Inches", "Centimetres", 2, "0.64", "Distance"},
      {"0.2500000000000001", "Inches", "Centimetres", 2, "0.64", "Distance"},
      {"0.2499999999999999", "Inches", "Centimetres", 2, "0.63", "Distance"},
      {"1", "Bits", "Bytes", 2, "0.12", "Computer Storage"},
      {"1.00000000000001", "Bits", "Bytes", 2, "0.13", "Computer Storage"},
      {"0.045", "Degrees", "Grads", 1, "0", "Angles"},
      {"0.0450000000000001", "Degrees", "Grads", 1, "0.1", "Angles"},
      {"0.0449999999999999", "Degrees", "Grads", 1, "0", "Angles"},
      // Round trips: 0.125 cm in inches, and back.
      {"0.125", "Centimetres", "Inches", 0, "0.0492125984251969", "Distance"},
      {"0.0492125984251969", "Inches", "Centimetres", 2, "0.13", "Distance"},
      {"0.0492125984251968", "Inches", "Centimetres", 2, "0.12", "Distance"},
      {"3.28083989501312", "Feet", "Metres", 0, "0.999999999999999", "Distance"},
      // Both ends of the range, worked out as near 1.
      {"6.78587095632576E+301", "Terabytes", "Exabytes", 0, "6.471510845495E+295",
       "Computer Storage"},
      {"7.267658342E-281", "Petabytes", "Exabytes", 0, "7.09732259960938E-284", "Computer Storage"},
      {"1.797693134862315807E+305", "Kilometres", "Metres", 0, "1.79769313486232E+308", "Distance"},
      {"1.797693134862315808E+305", "Kilometres", "Metres", 0, "Overflow!", "Distance"},
      {"1E-330", "Exabytes", "Bytes", 0, "1.15292150460685E-312", "Computer Storage"},
      // Subnormal results: their exact digits; 0 at or below half the smallest one.
      {"1E-310", "Metres", "Metres", 0, "1E-310", "Distance"},
      {"1E-320", "Kilometres", "Metres", 0, "1E-317", "Distance"},
      {"-3E-320", "Metres", "Centimetres", 0, "-3E-318", "Distance"},
      {"2.4703282292062328E-324", "Metres", "Metres", 0, "2.47032822920623E-324", "Distance"},
      {"2.4703282292062327E-324", "Metres", "Metres", 0, "0", "Distance"},
  });
}

// Absolute zero typed on any scale reads as the other scale's zero exactly: 0 kelvins and
// degrees Rankine, -273.15 Celsius, -459.67 Fahrenheit, -218.52 Reaumur (no residue of
// the formulas' subtractions, whatever the spelling and the rounding).
TEST_F(UnitConverter, AbsoluteZeroFromEveryScaleToEveryOther) {
  // One entry for each scale: the ways absolute zero can be typed on it and the single text it
  // must show as. Each entry serves twice, with its spellings as the source and with its shown
  // text as the target.
  const struct {
    const char* scale;
    // The spellings differ in trailing zeros, exponents and signs but name the same number;
    // -27315E-2 is -273.15. A sign on zero must not survive either: "-0" kelvins is expected as
    // plain "0".
    std::vector<std::string> spellings;  // absolute zero on the scale, as typed
    const char* shown;                   // and as shown
  } zeros[] = {
      {"Celsius", {"-273.15", "-273.150", "-2.7315E+2", "-27315E-2"}, "-273.15"},
      {"Fahrenheit", {"-459.67", "-459.6700000", "-4.5967E2", "-0.045967e4"}, "-459.67"},
      {"Kelvin", {"0", "0.000", "-0", "0E+300"}, "0"},
      {"Reaumur", {"-218.52", "-218.520", "-2.1852E+2", "-21852E-2"}, "-218.52"},
      {"Rankine", {"0", "00.0", "-0.0", "0e-20"}, "0"},
  };
  // All combinations are gathered first and checked in one call, so they go through the same
  // comparison of text and flag as the hand-written tables.
  std::vector<Reading> readings;
  // Five source scales with four spellings each, five targets and three roundings make 300
  // readings, a scale to itself included. The roundings are off, 2 and 18 places. Two is the
  // fewest that leaves the shown zeros alone, since -273.15, -459.67 and -218.52 all have two
  // decimals.
  for (const auto& from : zeros)
    for (const auto& to : zeros)
      for (const std::string& typed : from.spellings)
        for (int digits : {0, 2, 18})
          readings.push_back({typed, from.scale, to.scale, digits, to.shown});
  ExpectReadings(readings);
}

// Readings near absolute zero and at halves of the rounding place are the exact values of
// the formulas, rounded once as the window rounds (to the places asked, then to 15
// significant digits, halves to even). The values below were worked out apart from the
// program, in exact fractions from the formulas as written.
TEST_F(UnitConverter, TemperaturesNearZeroAreTheExactValuesRounded) {
  // A calculation in Doubles could not pass these rows. Around 273 neighbouring Doubles are about
  // 5.7E-14 apart, so -273.149999999999999999 would be read as the same number as -273.15 and give
  // 0 kelvins. Worked exactly, the sum with 273.15 is 1E-18, and times 1.8 it is the 1.8E-18
  // Rankine of the first row. For a half, -0.1 Celsius is 273.05 kelvins: at one place that lies
  // midway between 273.0 and 273.1, and the even 273.0 shows as "273".
  ExpectReadings({
      {"-273.149999999999999999", "Celsius", "Rankine", 0, "1.8E-18"},
      {"-218.519999999999999999", "Reaumur", "Kelvin", 0, "1.25E-18"},
      {"-273.149999999999999999", "Celsius", "Kelvin", 0, "1E-18"},
      {"-273.150000000000000001", "Celsius", "Kelvin", 0, "-1E-18"},
      {"-459.669999999999999999", "Fahrenheit", "Kelvin", 0, "5.55555555555556E-19"},
      {"-459.669999999999999999", "Fahrenheit", "Rankine", 0, "1E-18"},
      {"-459.670000000000000007", "Fahrenheit", "Kelvin", 0, "-3.88888888888889E-18"},
      {"-218.520000000000000001", "Reaumur", "Rankine", 0, "-2.25E-18"},
      {"-218.519999999999999999", "Reaumur", "Celsius", 0, "-273.15"},
      {"0.000000000000000000001", "Kelvin", "Celsius", 0, "-273.15"},
      {"1E-21", "Kelvin", "Rankine", 0, "1.8E-21"},
      {"1E-21", "Rankine", "Kelvin", 0, "5.55555555555556E-22"},
      {"-1E-21", "Kelvin", "Reaumur", 0, "-218.52"},
      {"1.000000000000000000001E-18", "Rankine", "Kelvin", 0, "5.55555555555556E-19"},
      {"0.0000000000000000018", "Rankine", "Kelvin", 0, "1E-18"},
      {"-273.1499999999999999999999999", "Celsius", "Reaumur", 0, "-218.52"},
      {"491.670000000000000000000001", "Rankine", "Celsius", 0, "5.55555555555556E-25"},
      {"491.669999999999999999999999", "Rankine", "Reaumur", 0, "-4.44444444444444E-25"},
      {"32.000000000000000000045", "Fahrenheit", "Celsius", 0, "2.5E-20"},
      {"31.999999999999999999991", "Fahrenheit", "Reaumur", 0, "-4E-21"},
      {"0.00000000000000000000123456789012345678", "Celsius", "Reaumur", 0, "9.87654312098765E-22"},
      // Halves of the rounding place go to the even neighbour; a rest beyond a half,
      // however far out, goes up.
      {"-273.14999999999999995", "Celsius", "Kelvin", 16, "0"},
      {"-273.14999999999999995", "Celsius", "Kelvin", 17, "5E-17"},
      {"-273.14999999999999995000000001", "Celsius", "Kelvin", 16, "0"},
      {"-273.150000000000000050000000001", "Celsius", "Kelvin", 16, "-1E-16"},
      {"-218.51999999999999996", "Reaumur", "Kelvin", 16, "0"},
      {"-218.51999999999999996", "Reaumur", "Kelvin", 17, "5E-17"},
      {"-0.1", "Celsius", "Kelvin", 1, "273"},
      {"0.05", "Kelvin", "Celsius", 1, "-273.1"},
      {"-0.00000000000000000001", "Celsius", "Kelvin", 1, "273.1"},
      {"100.0000000000005", "Celsius", "Celsius", 0, "100"},
      {"100.00000000000050000000000001", "Celsius", "Celsius", 0, "100.000000000001"},
      {"100.00000000000050000000000001", "Celsius", "Kelvin", 0, "373.150000000001"},
      {"-45967E-2", "Fahrenheit", "Kelvin", 0, "0"},
      {"123456789012345678901234567890", "Kelvin", "Rankine", 0, "2.22222220222222E+29"},
  });
}

// Inputs of many digits and of large exponents are read exactly too; beyond the Double
// range a result overflows, and one below the smallest normal Double shows as the
// Double nearest to it, as in every other category.
TEST_F(UnitConverter, TemperatureInputsOfManyDigitsAndLargeExponents) {
  // Used by two rows, one positive and one negative, that differ from 0 only in the digit after
  // these zeros. An input cut to a fixed number of digits would lose that digit and round both the
  // same way.
  const std::string zeros5000(5000, '0');
  // The small exponents work like the long inputs. Exactly 273.15 at one place is a half and goes
  // to the even 273.2, so -1E-400 Celsius must show 273.1, although that input is far too small
  // for a Double to hold. In the other direction, -273.14 followed by 300 nines is short of
  // -273.15 by 1E-302, and exactly that is shown. Overflow depends on the result and not on the
  // input: -1.7E+308 Fahrenheit stays in range as Rankine, while the same number in Reaumur is
  // multiplied by 2.25 on its way to Fahrenheit and leaves it.
  ExpectReadings({
      // 0 kelvins is -273.15 Celsius, a half at one place: to the even -273.2, unless
      // the input lies above 0 in its 5002nd place.
      {"0", "Kelvin", "Celsius", 1, "-273.2"},
      {"0." + zeros5000 + "1", "Kelvin", "Celsius", 1, "-273.1"},
      {"-0." + zeros5000 + "1", "Kelvin", "Celsius", 1, "-273.2"},
      {"1E-400", "Celsius", "Kelvin", 1, "273.2"},
      {"-1E-400", "Celsius", "Kelvin", 1, "273.1"},
      {"1E-99999", "Kelvin", "Celsius", 1, "-273.1"},
      {"-273.14" + std::string(300, '9'), "Celsius", "Kelvin", 0, "1E-302"},
      {"0." + std::string(300, '0') + "27315E+303", "Kelvin", "Celsius", 0, "0"},
      {"-459.67" + std::string(290, '0') + "1", "Fahrenheit", "Rankine", 0, "-1E-293"},
      {"-459.67" + std::string(290, '0') + "1", "Fahrenheit", "Celsius", 0, "-273.15"},
      {"1E-300", "Kelvin", "Rankine", 0, "1.8E-300"},
      {"1E-400", "Kelvin", "Rankine", 0, "0"},
      {"1E+308", "Rankine", "Kelvin", 0, "5.55555555555556E+307"},
      {"1.5E+307", "Celsius", "Fahrenheit", 0, "2.7E+307"},
      {"-1.7E+308", "Fahrenheit", "Rankine", 0, "-1.7E+308"},
      {"1E+308", "Kelvin", "Rankine", 0, "Overflow!"},
      {"1.7E+308", "Celsius", "Fahrenheit", 0, "Overflow!"},
      {"-1.7E+308", "Reaumur", "Fahrenheit", 0, "Overflow!"},
      {"1E+400", "Celsius", "Kelvin", 0, "Overflow!"},
      // Below the normal Doubles the exact value still shows, not the nearest Double's
      // digits (5.55329785925561E-321 and -2.40000000000002E-310); below half the
      // smallest subnormal Double, 0.
      {"1E-320", "Rankine", "Kelvin", 0, "5.55555555555556E-321"},
      {"-3E-310", "Celsius", "Reaumur", 0, "-2.4E-310"},
      {"2.5E-324", "Kelvin", "Kelvin", 0, "2.5E-324"},
      {"2.4E-324", "Kelvin", "Kelvin", 0, "0"},
  });
}

// The exact formulas are the ones the Double conversion evaluates: the same values to
// well within the 15 digits shown, for every pair of scales.
TEST_F(UnitConverter, ExactTemperaturesFollowTheFormulas) {
  // A spread of signs, sizes and fractions, 1E+20 being large enough for the offsets to vanish in
  // the shown digits. -1000.25 lies below absolute zero on each of the five scales; the converter
  // still gives a number for it, so it takes part like the others.
  const char* inputs[] = {"-40", "0", "0.5", "100", "-1000.25", "12345.6875", "1E+20", "-3.5E-7"};
  // Goes by position and not by name, since ConvertUnits and ConvertInput take positions, and runs
  // over the scale to itself as well: 5 * 5 pairs with 8 inputs are 200 comparisons.
  for (int from = 0; from < 5; ++from)
    for (int to = 0; to < 5; ++to)
      for (const char* input : inputs) {
        // The Double side of the comparison, from the same text read as a number. It is used as
        // the reference here, while the hand-worked tables above test the exact side on its own.
        const ConvertResult expected =
            ConvertUnits(*vb::TextToDouble(input), "Temperature", from, to);
        // The exact side comes back as text and has to be parsed again, which limits it to the 15
        // digits shown. Reading it relies on the text using the separators of the fixture's
        // format.
        const std::optional<double> shown =
            vb::TextToDouble(ConvertInput(input, "Temperature", from, to, 0).text);
        // An output that is no number, such as an error text, ends the test here, before the
        // optional is dereferenced.
        ASSERT_TRUE(shown) << input;
        // The allowance is 1e-13 of the value above 1 and a flat 1e-13 below it. A purely relative
        // one would shrink to nothing at 0, which 0 kelvins gives in Rankine. The cut to 15 digits
        // costs at most about 5e-15 of the value, so it fits well inside.
        EXPECT_NEAR(*shown, expected.value, 1e-13 * std::max(1.0, std::fabs(expected.value)))
            << input << " from " << from << " to " << to;
      }
}

// Covers what ConvertUnits answers for positions and names that do not lead to an ordinary
// conversion. The closing loop asks each unit of the catalogue to convert 0.1 to itself with exact
// equality. Multiplying by a factor and dividing by it again may change the last bit of a value
// like 0.1, so that check also guards the unchanged result against a detour through the base unit.
TEST_F(UnitConverter, PositionsNamesAndRange) {
  // -1 (no selection) reads the second unit.
  const int metres = Position("Distance", "Metres");
  // Compared with position 1 and not with a written value, so the check holds whichever unit
  // stands second in the list.
  ConvertResult r = ConvertUnits(1, "Distance", -1, metres);
  EXPECT_EQ(r.status, ConvertStatus::Ok);
  EXPECT_EQ(r.value, ConvertUnits(1, "Distance", 1, metres).value);
  // Of the negative positions only -1 has the special meaning. The smallest possible int is a good
  // probe for the rest, as arithmetic such as negating it would overflow.
  EXPECT_EQ(ConvertUnits(1, "Distance", INT32_MIN, 0).status, ConvertStatus::OutOfRange);
  // Read from the catalogue, so the two limit checks below stay on the edge when units are added.
  const int distanceUnits = int(FindCategory("Distance")->units.size());
  // The position just past the last unit must be refused, and the next check accepts the last unit
  // itself. Together they fix the upper bound to the exact place.
  EXPECT_EQ(ConvertUnits(1, "Distance", distanceUnits, 0).status, ConvertStatus::OutOfRange);
  EXPECT_EQ(ConvertUnits(1, "Distance", distanceUnits - 1, 0).status, ConvertStatus::Ok);
  // Names are matched with their capitals, and a category that does not exist gives NoValue, which
  // is a different answer from the OutOfRange of a bad position. In the window an unknown category
  // shows as "0" without a failure; see the "Nothing" row in WindowOutputText.
  EXPECT_EQ(ConvertUnits(1, "distance", 0, 1).status, ConvertStatus::NoValue);
  EXPECT_EQ(ConvertUnits(1, "Weight", 0, 1).status, ConvertStatus::NoValue);
  // A township is about 9.3E+07 square metres and a barn 1E-28, so the ratio is about 9.3E+35, and
  // 1E+300 townships would be about 9.3E+335 barns. Input and factors are all ordinary Doubles
  // here; only the result leaves the range.
  EXPECT_EQ(
      ConvertUnits(1e300, "Area", Position("Area", "Townships"), Position("Area", "Barns")).status,
      ConvertStatus::Overflow);
  // The same unit on both sides returns the value unchanged.
  for (const Category& c : Categories())
    for (int i = 0; i < int(c.units.size()); ++i)
      ASSERT_EQ(ConvertUnits(0.1, c.name, i, i).value, 0.1) << c.name << " " << i;
}

// Looks at the window's side: what it accepts as typed input, which texts it shows for failures,
// what it starts with, and that it follows the user's separators. The order matters at the end,
// because the comma format replaces the fixture's for the rest of the test, and the earlier
// expectations are written with a point.
TEST_F(UnitConverter, WindowOutputText) {
  // Looked up once, as nearly all rows use one or both of them.
  int feet = Position("Distance", "Feet"), metres = Position("Distance", "Metres");
  // Holds positions and not names, unlike the other tables, so that rows can also give positions
  // that belong to no unit, such as 99.
  struct {
    const char* input;
    const char* category;
    // The digits are decimal places, with 0 for no rounding. A place count larger than the number
    // has, such as 18 for "2.5", adds no zeros, and 1 followed by 300 zeros keeps its exponent
    // form.
    int from, to, digits;
    // Unreadable input and a position outside the list share the text "Invalid Input!", while
    // "Overflow!" covers both an input beyond the Double range and a result beyond it. A result
    // that rounds to zero loses its sign: -0.0001 at three places shows "0" and not "-0".
    const char* text;
    // True only for the rows that show an error text. An empty input gives an empty output and an
    // unknown category gives "0", and neither of them counts as a failure.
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
  // EXPECT and not ASSERT in the loop, so one wrong row does not hide the results of the others.
  for (const auto& c : cases) {
    ConverterOutput out = ConvertInput(c.input, c.category, c.from, c.to, c.digits);
    // The input is put in quotes in the message, as one row is empty and another has spaces at
    // both ends.
    EXPECT_EQ(out.text, c.text) << '"' << c.input << '"';
    EXPECT_EQ(out.failed, c.failed) << '"' << c.input << '"';
  }
  // InitialInput turns the calculator's display into the number the window opens with. A zero
  // display is replaced by 1, as is one that is empty or no decimal number, so the window opens
  // with a conversion that says something.
  EXPECT_EQ(InitialInput("0"), "1");
  EXPECT_EQ(InitialInput("1F"), "1") << "a hexadecimal display";
  EXPECT_EQ(InitialInput("101"), "101") << "a binary display reads as decimal digits";
  // A sign and a fraction pass through unchanged; the fallback to 1 is not a general reset of
  // unusual values.
  EXPECT_EQ(InitialInput("-2.5"), "-2.5");
  EXPECT_EQ(InitialInput(""), "1");
  // A second format that swaps the two separators, as many European settings have them.
  win::NumberFormat f;
  f.decimalSeparator = std::string(1, ',');
  // The group separator has to change too. The comma is the group separator of the fixture's
  // format, and leaving it would give one character both meanings.
  f.groupSeparator = std::string(1, '.');
  // Takes the place of the override that SetUp installed, and TearDown removes it in turn.
  // Expectations written with a decimal point must therefore stand above this line.
  win::SetNumberFormatOverride(&f);
  // Shows that both reading and writing follow the format: the comma is taken as the decimal
  // separator in the input and comes back as one in the output. Converting metres to metres keeps
  // the value at one and a half, so the separators are the only thing under test.
  EXPECT_EQ(ConvertInput("1,5", "Distance", metres, metres, 0).text, "1,5");
}

}  // namespace
}  // namespace mUnitConverter
