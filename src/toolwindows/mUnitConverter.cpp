#include "toolwindows/mUnitConverter.h"

#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "platform/Locale.h"
#include "runtime/NumberText.h"
#include "toolwindows/ExactDecimal.h"

namespace mUnitConverter {

namespace {

using tools::DoubleDouble;
using tools::Factor;

constexpr Factor Decimal(int64_t digits, int exponent) {
  return Factor::Decimal(digits, exponent);
}
constexpr Factor kPi = Factor::Pi();

// Every factor is written as its unit's definition, worked out in double-double
// arithmetic (about 32 digits), in which every conversion is worked out too, and kept
// exactly beside it (tools::Factor), for the readings whose digits lie too near a half
// of the rounding place: the digits the window shows are those of the exact value.
// Where a name has more than one definition in use, the comment says which one the
// factor follows.

// What the definitions are built from.
constexpr Factor kTurn = 2 * kPi;  // one full turn, in radians
constexpr Factor kDegree = kPi / 180;
constexpr Factor kMinute = 60, kHour = 3600, kDay = 86400;  // in seconds
constexpr Factor kYear = 365 * kDay;                        // the plain calendar year
constexpr Factor kGregorianYear = Decimal(3652425, -4) * kDay;
constexpr Factor kJulianYear = Decimal(36525, -2) * kDay;  // the year of the light year (IAU)
// The mean tropical year, taken as 365.242191 days (its value around 2000; it shortens
// by about half a second a century).
constexpr Factor kTropicalYear = Decimal(365242191, -6) * kDay;
// The international yard and pound (1959; UK Weights and Measures Act 1985).
constexpr Factor kYard = Decimal(9144, -4);
constexpr Factor kFoot = Decimal(3048, -4);  // a third of the yard
constexpr Factor kInch = Decimal(254, -4);
constexpr Factor kMile = Decimal(1609344, -3);  // 1760 yards
constexpr Factor kAcre = 4840 * kYard * kYard;
constexpr Factor kPound = Decimal(45359237, -8);  // kg
constexpr Factor kOunce = kPound / 16;
constexpr Factor kGrain = Decimal(6479891, -11);   // kg, 1/7000 pound
constexpr Factor kGravity = Decimal(980665, -5);   // standard acceleration of free fall, m/s²
constexpr Factor kPoundForce = kPound * kGravity;  // N
constexpr Factor kSlug = kPoundForce / kFoot;      // kg: one pound-force gives it 1 ft/s²
// W: 550 foot-pounds-force a second, and 75 kilogram-force metres a second.
constexpr Factor kHorsepower = 550 * kPoundForce * kFoot;
constexpr Factor kMetricHorsepower = 75 * kGravity;
// Volumes in cubic metres: the US gallon of 231 cubic inches, the imperial gallon of the
// UK Weights and Measures Act, and the US bushel of 2150.42 cubic inches.
constexpr Factor kUsGallon = 231 * kInch * kInch * kInch;
constexpr Factor kUkGallon = Decimal(454609, -8);
constexpr Factor kUsBushel = Decimal(215042, -2) * kInch * kInch * kInch;
constexpr Factor kLitre = Decimal(1, -3);
// Calories in joules: the International Table and the thermochemical calorie are exact;
// the calories at a water temperature and the mean calorie are measured values, taken
// from NIST SP 811. ("15 F" and "20 F" in the unit names stand for 15 °C and 20 °C.)
constexpr Factor kCalorieIT = Decimal(41868, -4);
constexpr Factor kCalorieTh = Decimal(4184, -3);
constexpr Factor kCalorie15 = Decimal(41858, -4);
constexpr Factor kCalorie20 = Decimal(41819, -4);
constexpr Factor kCalorieMean = Decimal(419002, -5);
// A British thermal unit is to a pound and a degree Fahrenheit what the calorie of the
// same kind is to a gram and a degree Celsius. The Btu at a water temperature and the
// mean Btu are measured values, taken from NIST SP 811.
constexpr Factor kBtuIT = kCalorieIT * 1000 * kPound / Decimal(18, -1);  // 1055.05585262 J
constexpr Factor kBtuTh = kCalorieTh * 1000 * kPound / Decimal(18, -1);
constexpr Factor kBtu39 = Decimal(105967, -2), kBtu60 = Decimal(105468, -2);
constexpr Factor kBtuMean = Decimal(105587, -2);
// The US therm, 105480400 J by law (NIST SP 811: 1.054804E+08 J), is 100000 British
// thermal units at 59 F, so that Btu is 1054.804 J.
constexpr Factor kBtu59 = Decimal(1054804, -3);
constexpr Factor kElectronVolt = Decimal(1602176634, -28);  // J, exact since the 2019 SI
constexpr Factor kAtmosphere = 101325;                      // Pa
// Binary multiples of the storage and data units.
constexpr Factor kKibi = 1024;
constexpr Factor kMebi = kKibi * 1024, kGibi = kMebi * 1024, kTebi = kGibi * 1024;
constexpr Factor kPebi = kTebi * 1024, kExbi = kPebi * 1024;
// The Russian pound (funt) of the 1899 law on weights and measures, in kilograms: 40 to
// the pood, 32 lots, 96 zolotniks, 9216 dolyas.
constexpr Factor kFunt = Decimal(40951241, -8);
// The Roman pound (libra) has no exact value: the usual modern estimate, 327.45 g (from
// coins and weights; estimates run from 322 to 329 g), of which the ounce (uncia) is a
// twelfth.
constexpr Factor kRomanPound = Decimal(32745, -5);
// Columns of liquid under standard gravity: the conventional mercury at 0 °C (13595.1
// kg/m³, the conventional millimetre of mercury of 133.322387415 Pa) and water at 4 °C
// (999.972 kg/m³, the density NIST SP 811 bases its 4 °C water columns on).
constexpr Factor kMercuryColumn = Decimal(135951, -1) * kGravity;  // Pa per metre
constexpr Factor kWaterColumn = Decimal(999972, -3) * kGravity;    // Pa per metre

// The speed of sound at sea level in the ICAO standard atmosphere: dry air at 288.15 K,
// ratio of specific heats 1.4, gas constant 8.31432 J/(mol K), molar mass 0.0289644
// kg/mol (340.294 m/s).
constexpr Factor kSpeedOfSound =
    SquareRoot(Decimal(14, -1) * Decimal(831432, -5) / Decimal(289644, -7) * Decimal(28815, -2));

// Acceleration
constexpr Unit kAccelerationUnits[] = {
    {"Centimetres per Second Squared", Decimal(1, -2)},
    {"Feet per Second Squared", kFoot},
    {"Free fall", kGravity},
    {"Inches per Second Squared", kInch},
    {"Metres per Second Squared", 1},
    {"Millimetres per Second Squared", Decimal(1, -3)},
};
// Angles
constexpr Unit kAnglesUnits[] = {
    {"Circles", kTurn},
    {"Degrees", kDegree},
    {"Gon", kTurn / 400},
    {"Grads", kTurn / 400},
    {"Mil", kTurn / 6400},  // the NATO mil, not the milliradian
    {"Minutes", kDegree / 60},
    {"Octants", kTurn / 8},
    {"Point", kTurn / 32},  // of the compass
    {"Quadrants", kTurn / 4},
    {"Radians", 1},
    {"Revolutions", kTurn},
    {"Right angle", kTurn / 4},
    {"Seconds", kDegree / 3600},
    {"Sextants", kTurn / 6},
    {"Sign", kTurn / 12},  // of the zodiac, 30 degrees
    {"Turns", kTurn},
};
// Angular Acceleration
constexpr Unit kAngularAccelerationUnits[] = {
    {"Degrees per Second Squared", kDegree},
    {"Radians per Second Squared", 1},
    {"Revolutions per Second Squared", kTurn},
    {"RPM per Second", kTurn / kMinute},
};
// Angular Velocity
constexpr Unit kAngularVelocityUnits[] = {
    {"Degrees per Hour", kDegree / kHour},
    {"Degrees per Microsecond", kDegree * 1000000},
    {"Degrees per Millisecond", kDegree * 1000},
    {"Degrees per Minute", kDegree / kMinute},
    {"Degrees per Second", kDegree},
    {"Radians per Hour", 1 / kHour},
    {"Radians per Microsecond", 1000000},
    {"Radians per Millisecond", 1000},
    {"Radians per Minute", 1 / kMinute},
    {"Radians per Second", 1},
    {"Revolutions per Hour", kTurn / kHour},
    {"Revolutions per Minute", kTurn / kMinute},
    {"Revolutions per Second", kTurn},
    {"RPMs", kTurn / kMinute},
};
// Area
constexpr Unit kAreaUnits[] = {
    {"Acres", kAcre},
    {"Barns", Decimal(1, -28)},
    // The darcy: 1 cm³/s of a fluid of 1 centipoise through 1 cm² under 1 atm per cm.
    {"Darcy", Decimal(1, -6) * Decimal(1, -3) * Decimal(1, -2) / (Decimal(1, -4) * kAtmosphere)},
    {"Hectares", 10000},
    {"Roods", kAcre / 4},
    {"Sections", kMile* kMile},
    {"Square Centimetres", Decimal(1, -4)},
    {"Square Feet", kFoot* kFoot},
    {"Square Furlongs", (220 * kYard) * (220 * kYard)},
    {"Square Inches", kInch* kInch},
    {"Square Kilometres", 1000000},
    {"Square Metres", 1},
    {"Square Microns", Decimal(1, -12)},
    {"Square Miles", kMile* kMile},
    {"Square Millimetres", Decimal(1, -6)},
    {"Square Perches", (Decimal(55, -1) * kYard) * (Decimal(55, -1) * kYard)},
    {"Square Rods", (Decimal(55, -1) * kYard) * (Decimal(55, -1) * kYard)},
    {"Square Yards", kYard* kYard},
    {"Sulung", 200 * kAcre},  // the old Kentish measure, reckoned as 200 acres
    {"Townships", 36 * kMile* kMile},
};
// Computer Storage
constexpr Unit kComputerStorageUnits[] = {
    {"Bits", Factor(1) / 8}, {"Blocks", 512},         {"Bytes", 1},
    {"Exabits", kExbi / 8},  {"Exabytes", kExbi},     {"Gigabits", kGibi / 8},
    {"Gigabytes", kGibi},    {"Kilobits", kKibi / 8}, {"Kilobytes", kKibi},
    {"Megabits", kMebi / 8}, {"Megabytes", kMebi},    {"Nibbles", Decimal(5, -1)},
    {"Octets", 1},           {"Petabits", kPebi / 8}, {"Petabytes", kPebi},
    {"Terabits", kTebi / 8}, {"Terabytes", kTebi},
};
// Data Rate
constexpr Unit kDataRateUnits[] = {
    {"Baud", 1},
    {"Bits per Hour", 1 / kHour},
    {"Bits per Minute", 1 / kMinute},
    {"Bits per Second", 1},
    {"Bytes per Hour", 8 / kHour},
    {"Bytes per Minute", 8 / kMinute},
    {"Bytes per Second", 8},
    {"Gigabits per Hour", kGibi / kHour},
    {"Gigabits per Minute", kGibi / kMinute},
    {"Gigabits per Second", kGibi},
    {"Gigabytes per Hour", 8 * kGibi / kHour},
    {"Gigabytes per Minute", 8 * kGibi / kMinute},
    {"Gigabytes per Second", 8 * kGibi},
    {"Kilobits per Hour", kKibi / kHour},
    {"Kilobits per Minute", kKibi / kMinute},
    {"Kilobits per Second", kKibi},
    {"Kilobytes per Hour", 8 * kKibi / kHour},
    {"Kilobytes per Minute", 8 * kKibi / kMinute},
    {"Kilobytes per Second", 8 * kKibi},
    {"Megabits per Hour", kMebi / kHour},
    {"Megabits per Minute", kMebi / kMinute},
    {"Megabits per Second", kMebi},
    {"Megabytes per Hour", 8 * kMebi / kHour},
    {"Megabytes per Minute", 8 * kMebi / kMinute},
    {"Megabytes per Second", 8 * kMebi},
    {"Terabits per Hour", kTebi / kHour},
    {"Terabits per Minute", kTebi / kMinute},
    {"Terabits per Second", kTebi},
    {"Terabytes per Hour", 8 * kTebi / kHour},
    {"Terabytes per Minute", 8 * kTebi / kMinute},
    {"Terabytes per Second", 8 * kTebi},
};
// Density
constexpr Unit kDensityUnits[] = {
    {"Grains per Gallon (US)", kGrain / kUsGallon},
    {"Grams per Cubic Centimetre", 1000},
    {"Grams per Liter", 1},
    {"Grams per Cubic Metre", Decimal(1, -3)},
    {"Kilograms per Liter", 1000},
    {"Kilograms per Cubic Metre", 1},
    {"Milligrams per Cubic Metre", Decimal(1, -6)},
    {"Ounces per Gallon", kOunce / kUsGallon},  // the gallon of this catalogue is the US one
    {"Pounds per Cubic Foot", kPound / (kFoot * kFoot * kFoot)},
    {"Pounds per Gallon (UK)", kPound / kUkGallon},
    {"Pounds per Gallon (US)", kPound / kUsGallon},
    {"Pounds per Cubic Inch", kPound / (kInch * kInch * kInch)},
    {"Pounds per Cubic Yard", kPound / (kYard * kYard * kYard)},
    {"Slug per Cubic Foot", kSlug / (kFoot * kFoot * kFoot)},
    {"Tons per Cubic Yard",
     2000 * kPound / (kYard * kYard * kYard)},  // the short ton, as in US use
};
// Distance
constexpr Unit kDistanceUnits[] = {
    {"Centimetres", Decimal(1, -2)},
    {"Decimetres", Decimal(1, -1)},
    {"Feet", kFoot},
    {"Furlongs", 220 * kYard},
    {"Hectometres", 100},
    {"Inches", kInch},
    {"Kilometres", 1000},
    {"Light Years", 299792458 * kJulianYear},
    {"Metres", 1},
    {"Micrometres", Decimal(1, -6)},
    {"Miles", kMile},
    {"Millimetres", Decimal(1, -3)},
    {"Nanometres", Decimal(1, -9)},
    {"Nautical Miles", 1852},
    // 648000/pi astronomical units of 149597870700 m (IAU 2012 and 2015).
    {"Parsecs", 648000 / kPi * 149597870700},
    {"Yards", kYard},
};
// Energy
constexpr Unit kEnergyUnits[] = {
    {"British Thermal Units (39 F)", kBtu39},
    {"British Thermal Units (59 F)", kBtu59},
    {"British Thermal Units (60 F)", kBtu60},
    {"British Thermal Units (IT)", kBtuIT},
    {"British Thermal Units (Mean)", kBtuMean},
    {"British Thermal Units (th)", kBtuTh},
    {"Calories (15 F)", kCalorie15},
    {"Calories (20 F)", kCalorie20},
    {"Calories (IT)", kCalorieIT},
    {"Calories (Mean)", kCalorieMean},
    {"Calories (th)", kCalorieTh},
    {"Electron Volts", kElectronVolt},
    {"Ergs", Decimal(1, -7)},
    {"Foot-Poundals", kPound* kFoot* kFoot},
    {"Foot-Pounds", kPoundForce* kFoot},
    {"Giga-Electron Volts", kElectronVolt * 1000000000},
    {"Gigajoules", 1000000000},
    {"Horsepower Hours", kHorsepower* kHour},
    {"Horsepower Minutes", kHorsepower* kMinute},
    {"Horsepower Seconds", kHorsepower},
    {"Joules", 1},
    {"Kilocalories (15 F)", 1000 * kCalorie15},
    {"Kilocalories (20 F)", 1000 * kCalorie20},
    {"Kilocalories (IT)", 1000 * kCalorieIT},
    {"Kilocalories (Mean)", 1000 * kCalorieMean},
    {"Kilocalories (th)", 1000 * kCalorieTh},
    {"Kilo-Electron Volts", kElectronVolt * 1000},
    {"Kilogram Metres", kGravity},
    {"Kilojoules", 1000},
    {"Kilowatt Hours", 1000 * kHour},
    {"Kilowatt Minutes", 1000 * kMinute},
    {"Kilowatt Seconds", 1000},
    {"Mega-Electron Volts", kElectronVolt * 1000000},
    {"Megajoules", 1000000},
    {"Millijoules", Decimal(1, -3)},
    {"Newton Metres", 1},
    // The thermie was fixed in joules by its own (French) definition, 4.1855 MJ: a
    // megacalorie at 15 °C as that calorie was valued in 1950, not a million of the
    // calories (15 F) above.
    {"Thermies", 4185500},
    {"Therms (39 F)", 100000 * kBtu39},
    {"Therms (59 F)", 100000 * kBtu59},
    {"Therms (60 F)", 100000 * kBtu60},
    {"Therms (IT)", 100000 * kBtuIT},
    {"Therms (Mean)", 100000 * kBtuMean},
    {"Therms (th)", 100000 * kBtuTh},
    {"Watt Hours", kHour},
    {"Watt Minutes", kMinute},
    {"Watt Seconds", 1},
    {"Watt Years", kGregorianYear},
};
// Flow
constexpr Unit kFlowUnits[] = {
    {"Acre-Feet per Day", kAcre* kFoot / kDay},
    {"Acre-Feet per Year (365 days)", kAcre* kFoot / kYear},
    {"Acre-Inches per Day", kAcre* kInch / kDay},
    {"Cubic Centimetres per Hour", Decimal(1, -6) / kHour},
    {"Cubic Centimetres per Minute", Decimal(1, -6) / kMinute},
    {"Cubic Centimetres per Second", Decimal(1, -6)},
    {"Cubic Feet per Hour", kFoot* kFoot* kFoot / kHour},
    {"Cubic Feet per Minute", kFoot* kFoot* kFoot / kMinute},
    {"Cubic Feet per Second", kFoot* kFoot* kFoot},
    {"Cubic Inches per Hour", kInch* kInch* kInch / kHour},
    {"Cubic Inches per Minute", kInch* kInch* kInch / kMinute},
    {"Cubic Inches per Second", kInch* kInch* kInch},
    {"Cubic Metres per Hour", 1 / kHour},
    {"Cubic Metres per Minute", 1 / kMinute},
    {"Cubic Metres per Second", 1},
    {"Cubic Millimetres per Hour", Decimal(1, -9) / kHour},
    {"Cubic Millimetres per Minute", Decimal(1, -9) / kMinute},
    {"Cubic Millimetres per Second", Decimal(1, -9)},
    {"Cubic Yards per Hour", kYard* kYard* kYard / kHour},
    {"Cubic Yards per Minute", kYard* kYard* kYard / kMinute},
    {"Cubic Yards per Second", kYard* kYard* kYard},
    {"Fluid Ounces (UK) per Hour", kUkGallon / 160 / kHour},
    {"Fluid Ounces (UK) per Minute", kUkGallon / 160 / kMinute},
    {"Fluid Ounces (UK) per Second", kUkGallon / 160},
    {"Fluid Ounces (US) per Hour", kUsGallon / 128 / kHour},
    {"Fluid Ounces (US) per Minute", kUsGallon / 128 / kMinute},
    {"Fluid Ounces (US) per Second", kUsGallon / 128},
    {"Gallons (UK) per Hour", kUkGallon / kHour},
    {"Gallons (UK) per Minute", kUkGallon / kMinute},
    {"Gallons (UK) per Second", kUkGallon},
    {"Gallons (US) per Hour", kUsGallon / kHour},
    {"Gallons (US) per Minute", kUsGallon / kMinute},
    {"Gallons (US) per Second", kUsGallon},
    {"Kilolitres per Hour", 1 / kHour},
    {"Kilolitres per Minute", 1 / kMinute},
    {"Kilolitres per Second", 1},
    {"Litres per Hour", kLitre / kHour},
    {"Litres per Minute", kLitre / kMinute},
    {"Litres per Second", kLitre},
    {"MegaGallons (UK) per Year (365 days)", 1000000 * kUkGallon / kYear},
    {"MegaGallons (US) per Year (365 days)", 1000000 * kUsGallon / kYear},
    {"Millilitres per Hour", Decimal(1, -6) / kHour},
    {"Millilitres per Minute", Decimal(1, -6) / kMinute},
    {"Millilitres per Second", Decimal(1, -6)},
};
// Force
constexpr Unit kForceUnits[] = {
    // The Hartree energy over the Bohr radius, a measured value (CODATA 2018).
    {"Atomic Units of Force", Decimal(82387234983, -18)},
    {"Crinals", Decimal(1, -1)},
    {"Dynes", Decimal(1, -5)},
    {"Giganewtons", 1000000000},
    {"Grams Force", kGravity / 1000},
    {"Joules per Metre", 1},
    {"Kilograms Force", kGravity},
    {"Kilonewtons", 1000},
    {"Kiloponds", kGravity},
    {"Kilopounds Force", 1000 * kPoundForce},
    {"Kips Force", 1000 * kPoundForce},
    {"Meganewtons", 1000000},
    {"Millinewtons", Decimal(1, -3)},
    {"Nanonewtons", Decimal(1, -9)},
    {"Newtons", 1},
    {"Ounces Force", kPoundForce / 16},
    {"Poundals", kPound* kFoot},
    {"Pounds Force", kPoundForce},
    {"Tonnes Force", 1000 * kGravity},
    {"Tons (Short) Force", 2000 * kPoundForce},
    {"Tons Force", 2240 * kPoundForce},  // the long ton
};
// Fuel Consumption (kilometres per litre)
constexpr Unit kFuelConsumptionUnits[] = {
    {"Kilometres per Gallon (UK)", kLitre / kUkGallon},
    {"Kilometres per Gallon (US)", kLitre / kUsGallon},
    {"Kilometres per Litre", 1},
    {"Metres per Gallon (UK)", Decimal(1, -3) * kLitre / kUkGallon},
    {"Metres per Gallon (US)", Decimal(1, -3) * kLitre / kUsGallon},
    {"Metres per Litre", Decimal(1, -3)},
    {"Miles per Gallon (UK)", kMile / 1000 * kLitre / kUkGallon},
    {"Miles per Gallon (US)", kMile / 1000 * kLitre / kUsGallon},
    {"Miles per Litre", kMile / 1000},
    {"Nautical Miles per Gallon (UK)", Decimal(1852, -3) * kLitre / kUkGallon},
    {"Nautical Miles per Gallon (US)", Decimal(1852, -3) * kLitre / kUsGallon},
    {"Nautical Miles per Litre", Decimal(1852, -3)},
};
// Illumination
constexpr Unit kIlluminationUnits[] = {
    {"Centimetre-Candles", 10000},
    {"Flame", 4 / (kFoot * kFoot)},  // 4 foot-candles
    {"Lumens per Square Foot", 1 / (kFoot * kFoot)},
    {"Lumens per Square Metre", 1},
    {"Lux", 1},
    {"Metre-Candles", 1},
    {"MilliPhots", 10},
    {"Noon-Day Sun Brightness", 10000 / (kFoot * kFoot)},  // taken as 10000 foot-candles
    {"Nox", Decimal(1, -3)},
    {"Phots", 10000},
};
// Mass
constexpr Unit kMassUnits[] = {
    {"Berkovets", 400 * kFunt},  // 10 pood
    {"Carats", Decimal(2, -4)},  // the metric carat
    {"Centners", 100 * kPound},  // the English centner (cental) of 100 pounds
    {"Centners (Metric)", 100},
    {"Centners (Short Metric)", 50},
    {"Dolya", kFunt / 9216},
    {"Drams", kPound / 256},  // avoirdupois
    {"Funt", kFunt},
    {"Grains", kGrain},
    {"Grains (Metric)", Decimal(5, -5)},  // a quarter carat
    {"Grams", Decimal(1, -3)},
    {"HundredWeights", 112 * kPound},
    {"HundredWeights (Short)", 100 * kPound},
    {"Kilograms", 1},
    {"Kilopounds", 1000 * kPound},
    {"Kips", 1000 * kPound},
    {"Libras (Metric)", 1},  // the libra as a name of the kilogram
    {"Libras (Roman)", kRomanPound},
    // The Paris livre of 9216 grains, when the law of 1799 made the kilogram 18827.15 of
    // those grains.
    {"Livre", 9216 / Decimal(1882715, -2)},
    {"Lot (Russian)", kFunt / 32},  // 3 zolotniks
    {"Micrograms", Decimal(1, -9)},
    {"Milligrams", Decimal(1, -6)},
    {"Momme", Decimal(375, -5)},
    {"Nanograms", Decimal(1, -12)},
    {"Ounces", kOunce},
    {"Ounces (Troy)", 480 * kGrain},
    {"Pennyweights", 24 * kGrain},
    {"Pfund", Decimal(5, -1)},  // the metric pound
    {"Picograms", Decimal(1, -15)},
    {"Points", Decimal(2, -6)},  // one carat is 100 points
    {"Pood", 40 * kFunt},
    {"Pounds", kPound},
    {"Pounds (Troy)", 5760 * kGrain},
    {"Quarters", 28 * kPound},
    {"Quarters (Short)", 25 * kPound},
    {"Quintals", 100 * kPound},  // the old quintal of 100 pounds
    {"Quintals (Metric)", 100},
    {"Roman Ounces (unciae)", kRomanPound / 12},
    {"Roman Pounds (librae)", kRomanPound},
    {"Scruples", 20 * kGrain},  // apothecaries'
    {"Slugs", kSlug},
    {"Stones", 14 * kPound},
    {"Taels (Chinese)", kPound * 4 / 3 / 16},     // Hong Kong: 1/16 of a catty of 1 1/3 pounds
    {"Taels (Japanese)", 10 * Decimal(375, -5)},  // 10 momme
    {"Tolas", 180 * kGrain},
    {"Tonnes", 1000},
    {"Tons", 2240 * kPound},
    {"Tons (Short)", 2000 * kPound},
    {"Zentners", 50},
    {"Zolotnik", kFunt / 96},
};
// Power
constexpr Unit kPowerUnits[] = {
    {"British thermal unit per Hour", kBtuIT / kHour},
    {"British thermal unit per Minute", kBtuIT / kMinute},
    {"British thermal unit per Second", kBtuIT},
    {"Calories per Hour", kCalorieIT / kHour},
    {"Calories per Minute", kCalorieIT / kMinute},
    {"Calories per Second", kCalorieIT},
    {"Foot-Pounds per Second", kPoundForce* kFoot},
    {"Gigawatts", 1000000000},
    {"Horsepower", kHorsepower},  // mechanical
    {"Horsepower (Metric)", kMetricHorsepower},
    {"Joules per Hour", 1 / kHour},
    {"Joules per Minute", 1 / kMinute},
    {"Joules per Second", 1},
    {"Kilocalories per Hour", 1000 * kCalorieIT / kHour},
    {"Kilocalories per Minute", 1000 * kCalorieIT / kMinute},
    {"Kilocalories per Second", 1000 * kCalorieIT},
    {"Kilogram Meters per Second", kGravity},
    {"Kilojoules per Hour", 1000 / kHour},
    {"Kilojoules per Minute", 1000 / kMinute},
    {"Kilojoules per Second", 1000},
    {"Kilowatts", 1000},
    {"Megawatts", 1000000},
    {"Microwatts", Decimal(1, -6)},
    {"Milliwatts", Decimal(1, -3)},
    {"Pferdestarke", kMetricHorsepower},
    {"Terawatts", Decimal(1, 12)},
    {"Watts", 1},
};
// Pressure
constexpr Unit kPressureUnits[] = {
    {"Atmospheres", kAtmosphere},
    {"Bars", 100000},
    {"Centimetres of Mercury at 0 C", kMercuryColumn* Decimal(1, -2)},
    {"Centimetres of Water at 4 C", kWaterColumn* Decimal(1, -2)},
    {"Dynes per Sq Centimetre", Decimal(1, -1)},
    {"Dynes per Sq Metre", Decimal(1, -5)},
    // The foot of sea water of the US Navy: sea water of 64 lb/ft³ under standard gravity.
    {"Feet of Sea Water", 64 * kPoundForce / (kFoot * kFoot)},
    {"Feet of Water at 39.2 F", kWaterColumn* kFoot},
    {"Gigapascals", 1000000000},
    {"Grams per Sq Centimetre", kGravity / 1000 / Decimal(1, -4)},
    {"Grams per Sq Metre", kGravity / 1000},
    {"Hectobars", 10000000},
    {"Hectopascals", 100},
    {"Inches of Mercury at 0 C", kMercuryColumn* kInch},
    {"Inches of Water at 39.2 F", kWaterColumn* kInch},
    {"Kilograms per Sq Centimetre", kGravity / Decimal(1, -4)},
    {"Kilograms per Sq Metre", kGravity},
    {"Kilopascals", 1000},
    {"Megapascals", 1000000},
    // The metre of sea water of diving (EN 13319): a tenth of a bar. It and the US foot
    // of sea water are defined apart, so one is not 0.3048 of the other.
    {"Metres of Sea Water", 10000},
    {"Metres of Water at 4 C", kWaterColumn},
    {"Millibars", 100},
    {"Millimetres of Mercury at 0 C", kMercuryColumn* Decimal(1, -3)},
    {"Millimetres of Water at 4 C", kWaterColumn* Decimal(1, -3)},
    {"Nanonewtons per Sq Micron", Decimal(1, -9) / Decimal(1, -12)},
    {"Newtons per Sq Metre", 1},
    {"Ounces per Sq Foot", kPoundForce / 16 / (kFoot * kFoot)},
    {"Ounces per Sq Yard", kPoundForce / 16 / (kYard * kYard)},
    {"Pascals", 1},
    {"Pounds per Sq Foot", kPoundForce / (kFoot * kFoot)},
    {"Pounds per Sq Inch", kPoundForce / (kInch * kInch)},
    {"Pounds per Sq Yard", kPoundForce / (kYard * kYard)},
    {"PSI", kPoundForce / (kInch * kInch)},
    {"Tonnes per Sq Centimetre", 1000 * kGravity / Decimal(1, -4)},
    {"Tonnes per Sq Metre", 1000 * kGravity},
    {"Tons (Short) per Sq Foot", 2000 * kPoundForce / (kFoot * kFoot)},
    {"Tons (Short) per Sq Inch", 2000 * kPoundForce / (kInch * kInch)},
    {"Tons per Sq Foot", 2240 * kPoundForce / (kFoot * kFoot)},
    {"Tons per Sq Inch", 2240 * kPoundForce / (kInch * kInch)},
    {"Torrs", kAtmosphere / 760},
};
// Radioactivity
constexpr Unit kRadioactivityUnits[] = {
    {"Becquerels", 1},
    {"Curies", 37000000000},
    {"Rutherford", 1000000},
};
// Temperature
constexpr Unit kTemperatureUnits[] = {
    {"Celsius", 0}, {"Fahrenheit", 0}, {"Kelvin", 0}, {"Reaumur", 0}, {"Rankine", 0},
};
// Time
constexpr Unit kTimeUnits[] = {
    {"Centuries", 100 * kYear},
    {"Centuries (Gregorian)", 100 * kGregorianYear},
    {"Centuries (Julian)", 100 * kJulianYear},
    {"Centuries (Tropical)", 100 * kTropicalYear},
    {"Days", kDay},
    {"Decades", 10 * kYear},
    {"Decades (Gregorian)", 10 * kGregorianYear},
    {"Decades (Julian)", 10 * kJulianYear},
    {"Decades (Tropical)", 10 * kTropicalYear},
    {"Fortnights", 14 * kDay},
    {"Gigaseconds", 1000000000},
    {"Hours", kHour},
    {"Kiloseconds", 1000},
    {"Megaseconds", 1000000},
    {"Microseconds", Decimal(1, -6)},
    {"Milliseconds", Decimal(1, -3)},
    {"Minutes", kMinute},
    {"Moments", 90},  // the medieval moment, a fortieth of an hour
    {"Months (30 days)", 30 * kDay},
    {"Nanoseconds", Decimal(1, -9)},
    {"Picoseconds", Decimal(1, -12)},
    {"Seconds", 1},
    // The mean sidereal day at J2000: a mean solar day over the ratio of sidereal to
    // solar time (IAU 1982), 23 h 56 min 4.0905 s.
    {"Sidereal Days", kDay / Decimal(1002737909350795, -15)},
    {"Sidereal Months", Decimal(27321661547, -9) * kDay},  // mean, at J2000
    {"Sidereal Years", Decimal(365256363004, -9) * kDay},  // at J2000 (IERS)
    {"Weeks", 7 * kDay},
    {"Years", kYear},
    {"Years (Gregorian)", kGregorianYear},
    {"Years (Julian)", kJulianYear},
    {"Years (Tropical)", kTropicalYear},
};
// Torque
constexpr Unit kTorqueUnits[] = {
    {"Dyne Centimetres", Decimal(1, -7)},
    {"Gram Centimetres", kGravity / 1000 * Decimal(1, -2)},
    {"Kilogram Metres", kGravity},
    {"Nanonewton Metres", Decimal(1, -9)},
    {"Nanonewton Microns", Decimal(1, -15)},
    {"Newton Centimetres", Decimal(1, -2)},
    {"Newton Metres", 1},
    {"Newton Microns", Decimal(1, -6)},
    {"Ounce Inches", kPoundForce / 16 * kInch},
    {"Pound Feet", kPoundForce* kFoot},
    {"Pound Inches", kPoundForce* kInch},
    {"Poundal Feet", kPound* kFoot* kFoot},
    {"Ton (Short) Feet", 2000 * kPoundForce* kFoot},
    {"Ton Feet", 2240 * kPoundForce* kFoot},
    {"Tonne Metres", 1000 * kGravity},
};
// Velocity
constexpr Unit kVelocityUnits[] = {
    {"Centimetres per Hour", Decimal(1, -2) / kHour},
    {"Centimetres per Minute", Decimal(1, -2) / kMinute},
    {"Centimetres per Second", Decimal(1, -2)},
    {"Feet per Hour", kFoot / kHour},
    {"Feet per Minute", kFoot / kMinute},
    {"Feet per Second", kFoot},
    {"Inches per Hour", kInch / kHour},
    {"Inches per Minute", kInch / kMinute},
    {"Inches per Second", kInch},
    {"Kilometres per Hour", 1000 / kHour},
    {"Kilometres per Minute", 1000 / kMinute},
    {"Kilometres per Second", 1000},
    {"Knots (UK)", 6080 * kFoot / kHour},  // the Admiralty knot: 6080 feet an hour
    {"Knots (US)", 1852 / kHour},          // the international knot
    {"KPH", 1000 / kHour},
    {"Mach (Dry Air at Sea Level)", kSpeedOfSound},
    {"Metres per Hour", 1 / kHour},
    {"Metres per Minute", 1 / kMinute},
    {"Metres per Second", 1},
    {"Microns per Microsecond", 1},
    {"Microns per Second", Decimal(1, -6)},
    {"Miles per Hour", kMile / kHour},
    {"Miles per Minute", kMile / kMinute},
    {"Miles per Second", kMile},
    {"Millimetres per Hour", Decimal(1, -3) / kHour},
    {"Millimetres per Minute", Decimal(1, -3) / kMinute},
    {"Millimetres per Second", Decimal(1, -3)},
    {"MPH", kMile / kHour},
    {"Speed of Light", 299792458},
    {"Speed of Sound (Dry Air at Sea Level)", kSpeedOfSound},
};
// Volume
constexpr Unit kVolumeUnits[] = {
    {"Acre-Feet", kAcre* kFoot},
    {"Acre-Inches", kAcre* kInch},
    {"Barrels (Liquid)", Decimal(315, -1) * kUsGallon},
    {"Barrels (Oil)", 42 * kUsGallon},
    {"Barrels (UK)", 36 * kUkGallon},
    {"Cubic Centimetres", Decimal(1, -6)},
    {"Cubic Fathoms", (6 * kFoot) * (6 * kFoot) * (6 * kFoot)},
    {"Cubic Feet", kFoot* kFoot* kFoot},
    {"Cubic Inches", kInch* kInch* kInch},
    {"Cubic Metres", 1},
    {"Cubic Microns", Decimal(1, -18)},
    {"Cubic Millimetres", Decimal(1, -9)},
    {"Cubic Yards", kYard* kYard* kYard},
    {"Cups (US)", kUsGallon / 16},  // the customary cup of 8 US fluid ounces
    {"Decilitres", Decimal(1, -4)},
    {"Gallons", kUsGallon},
    {"Gallons (UK)", kUkGallon},
    {"Kilolitres", 1},
    {"Litres", kLitre},
    {"MegaGallons (UK)", 1000000 * kUkGallon},
    {"MegaGallons (US)", 1000000 * kUsGallon},
    {"Millilitres", Decimal(1, -6)},
    {"Quarts", kUsGallon / 4},  // US liquid
    {"Stere", 1},
    {"Tablespoon", kUsGallon / 256},  // US, half a fluid ounce
    {"Teaspoon", kUsGallon / 768},    // US, a third of the tablespoon
};
// Volume (Dry), in litres: the US dry measures, and the gills of both systems.
constexpr Unit kVolumeDryUnits[] = {
    {"Barrels (US)", 7056 * kInch* kInch* kInch / kLitre},
    {"Bushels", kUsBushel / kLitre},
    {"Gills (UK)", kUkGallon / 32 / kLitre},  // a quarter of the imperial pint
    {"Gills (US)", kUsGallon / 32 / kLitre},  // 4 US fluid ounces
    {"Litres", 1},
    {"Pecks", kUsBushel / 4 / kLitre},
    {"Pints", kUsBushel / 64 / kLitre},
    {"Quarts", kUsBushel / 32 / kLitre},
};

constexpr Category kCategoryTable[kCategoryCount] = {
    {"Acceleration", kAccelerationUnits},
    {"Angles", kAnglesUnits},
    {"Angular Acceleration", kAngularAccelerationUnits},
    {"Angular Velocity", kAngularVelocityUnits},
    {"Area", kAreaUnits},
    {"Computer Storage", kComputerStorageUnits},
    {"Data Rate", kDataRateUnits},
    {"Density", kDensityUnits},
    {"Distance", kDistanceUnits},
    {"Energy", kEnergyUnits},
    {"Flow", kFlowUnits},
    {"Force", kForceUnits},
    {"Fuel Consumption", kFuelConsumptionUnits},
    {"Illumination", kIlluminationUnits},
    {"Mass", kMassUnits},
    {"Power", kPowerUnits},
    {"Pressure", kPressureUnits},
    {"Radioactivity", kRadioactivityUnits},
    {"Temperature", kTemperatureUnits},
    {"Time", kTimeUnits},
    {"Torque", kTorqueUnits},
    {"Velocity", kVelocityUnits},
    {"Volume", kVolumeUnits},
    {"Volume (Dry)", kVolumeDryUnits},
};

// The units of all categories together, counted from the tables.
constexpr size_t CountUnits() {
  size_t total = 0;
  for (const Category& category : kCategoryTable) total += category.units.size();
  return total;
}
static_assert(CountUnits() == kUnitCount, "kUnitCount differs from the unit tables");

// The window's messages for an input it cannot convert.
constexpr std::string_view kInvalidMessage = "Invalid Input!", kOverflowMessage = "Overflow!";

// The largest number of rounding digits the window offers.
constexpr int kMaxRoundDigits = 18;

// Temperature scales by position.
enum Scale { kCelsius, kFahrenheit, kKelvin, kReaumur, kRankine, kScaleCount };
static_assert(std::size(kTemperatureUnits) == kScaleCount, "one unit for each scale");

// The constants of the scales' formulas.
constexpr DoubleDouble kNineFifths = tools::Decimal(18, -1), kFourFifths = tools::Decimal(8, -1);
constexpr DoubleDouble kNineFourths = tools::Decimal(225, -2),
                       kFiveFourths = tools::Decimal(125, -2);
constexpr DoubleDouble kIcePointKelvin = tools::Decimal(27315, -2);     // 0 C in kelvins
constexpr DoubleDouble kIcePointRankine = tools::Decimal(49167, -2);    // 0 C in degrees Rankine
constexpr DoubleDouble kRankineFahrenheit = tools::Decimal(45967, -2);  // 0 F in degrees Rankine

// The scales' formulas, evaluated in the order written (ConvertUnits' Doubles; the
// window's readings come from the exact forms below).
DoubleDouble ConvertTemperature(const DoubleDouble& v, int from, int to) {
  if (from == to) return v;
  switch (from * kScaleCount + to) {
    case kCelsius* kScaleCount + kFahrenheit:
      return v * kNineFifths + 32;
    case kCelsius* kScaleCount + kKelvin:
      return v + kIcePointKelvin;
    case kCelsius* kScaleCount + kReaumur:
      return v * kFourFifths;
    case kCelsius* kScaleCount + kRankine:
      return v * kNineFifths + kIcePointRankine;
    case kFahrenheit* kScaleCount + kCelsius:
      return (v - 32) / kNineFifths;
    case kFahrenheit* kScaleCount + kKelvin:
      return (v + kRankineFahrenheit) / kNineFifths;
    case kFahrenheit* kScaleCount + kReaumur:
      return (v - 32) / kNineFourths;
    case kFahrenheit* kScaleCount + kRankine:
      return v + kRankineFahrenheit;
    case kKelvin* kScaleCount + kCelsius:
      return v - kIcePointKelvin;
    case kKelvin* kScaleCount + kFahrenheit:
      return v * kNineFifths - kRankineFahrenheit;
    case kKelvin* kScaleCount + kReaumur:
      return (v - kIcePointKelvin) * kFourFifths;
    case kKelvin* kScaleCount + kRankine:
      return v * kNineFifths;
    case kReaumur* kScaleCount + kCelsius:
      return v * kFiveFourths;
    case kReaumur* kScaleCount + kFahrenheit:
      return v * kNineFourths + 32;
    case kReaumur* kScaleCount + kKelvin:
      return v * kFiveFourths + kIcePointKelvin;
    case kReaumur* kScaleCount + kRankine:
      return v * kNineFourths + kIcePointRankine;
    case kRankine* kScaleCount + kCelsius:
      return (v - kIcePointRankine) / kNineFifths;
    case kRankine* kScaleCount + kFahrenheit:
      return v - kRankineFahrenheit;
    case kRankine* kScaleCount + kKelvin:
      return v / kNineFifths;
    default:
      return (v - kIcePointRankine) / kNineFourths;  // Rankine to Reaumur
  }
}

// The same formulas as exact fractions: from scale `from` to scale `to` the value v becomes
// (perValue × v + offset) / divisor, the decimals above cleared of their points (v × 1.8 +
// 491.67 is (180 v + 49167) / 100, (v − 32) / 1.8 is (5 v − 160) / 9).
struct ExactFormula {
  uint32_t perValue;
  int32_t offset;
  uint32_t divisor;
};
constexpr ExactFormula kExactFormulas[kScaleCount][kScaleCount] = {
    // From Celsius, to Celsius, Fahrenheit, Kelvin, Reaumur and Rankine.
    {{1, 0, 1}, {9, 160, 5}, {100, 27315, 100}, {4, 0, 5}, {180, 49167, 100}},
    // From Fahrenheit.
    {{5, -160, 9}, {1, 0, 1}, {100, 45967, 180}, {4, -128, 9}, {100, 45967, 100}},
    // From Kelvin.
    {{100, -27315, 100}, {180, -45967, 100}, {1, 0, 1}, {80, -21852, 100}, {9, 0, 5}},
    // From Reaumur.
    {{5, 0, 4}, {9, 128, 4}, {125, 27315, 100}, {1, 0, 1}, {225, 49167, 100}},
    // From Rankine.
    {{100, -49167, 180}, {100, -45967, 100}, {5, 0, 9}, {100, -49167, 225}, {1, 0, 1}},
};

// The units of a conversion outside Temperature, or why there are none.
struct UnitPair {
  const Unit* from = nullptr;
  const Unit* to = nullptr;
  ConvertStatus status = ConvertStatus::Ok;
};

UnitPair FindUnits(std::string_view category, int32_t fromIndex, int32_t toIndex) {
  const Category* c = FindCategory(category);
  if (!c || category == kTemperature) return {nullptr, nullptr, ConvertStatus::NoValue};
  const int64_t from = std::llabs(fromIndex), to = std::llabs(toIndex);
  const int64_t size = static_cast<int64_t>(c->units.size());
  if (from >= size || to >= size) return {nullptr, nullptr, ConvertStatus::OutOfRange};
  return {&c->units[static_cast<size_t>(from)], &c->units[static_cast<size_t>(to)],
          ConvertStatus::Ok};
}

// Where a value lies against the Double range.
enum class DoubleRange {
  Zero,    // it rounds to 0
  Within,  // a normal or a subnormal Double holds it
  Beyond,  // it rounds to infinity
};

// The leading digits of 2^1024 - 2^970 (times 10^308), half-way between the largest
// Double and 2^1024, the least magnitude that rounds to infinity; and of 2^-1075 (times
// 10^-324), half the smallest subnormal Double, the largest that rounds to 0 (a tie, to
// the even 0).
constexpr std::string_view kBeyondDigits = "17976931348623158079372897140530341508";
constexpr int64_t kBeyondExponent = 308;
constexpr std::string_view kZeroDigits = "24703282292062327208828439643411068618";
constexpr int64_t kZeroExponent = -324;

// Decimal digits of the same leading exponent compared as numbers (the shorter padded
// with zeros): -1, 0 or 1.
int CompareLeading(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
    const char x = i < a.size() ? a[i] : '0', y = i < b.size() ? b[i] : '0';
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// The range of a value of these digits (digits[0] at 10^exponent).
DoubleRange RangeOf(std::string_view digits, int64_t exponent) {
  if (digits == "0" || exponent < kZeroExponent) return DoubleRange::Zero;
  if (exponent > kBeyondExponent) return DoubleRange::Beyond;
  if (exponent == kBeyondExponent && CompareLeading(digits, kBeyondDigits) >= 0)
    return DoubleRange::Beyond;
  if (exponent == kZeroExponent && CompareLeading(digits, kZeroDigits) <= 0)
    return DoubleRange::Zero;
  return DoubleRange::Within;
}

// pi's first digits: pi lies above them and below them plus one unit of the last.
constexpr std::string_view kPiDigits =
    "31415926535897932384626433832795028841971693993751058209749445923078164062862089986280"
    "34825342117067982148086513282306647093844609";

// A whole number of decimal digits, when 128 bits hold it.
std::optional<unsigned __int128> SmallWhole(std::string_view digits) {
  constexpr size_t kMostDigits = 38;  // 10^38 < 2^128
  if (digits.size() > kMostDigits) return std::nullopt;
  unsigned __int128 n = 0;
  for (char c : digits) n = n * 10 + static_cast<unsigned>(c - '0');
  return n;
}

// a × b × c × 10^n, when 128 bits hold it.
std::optional<unsigned __int128> SmallProduct(unsigned __int128 a, unsigned __int128 b,
                                              unsigned __int128 c, int64_t n) {
  unsigned __int128 p = 0;
  if (__builtin_mul_overflow(a, b, &p) || __builtin_mul_overflow(p, c, &p)) return std::nullopt;
  for (; n > 0; --n)
    if (__builtin_mul_overflow(p, 10u, &p)) return std::nullopt;
  return p;
}

// How the exact value of the typed number converted from `from` to `to` compares in
// magnitude with `half` (tools::HalfJudge): both brought to whole numbers, |input| ×
// from / to against half is D × Nf × Dt × 10^a (× pi and roots) against H × Df × Nt ×
// 10^b, for input = D × 10^a, half = H × 10^b and each factor N / D. A root is compared
// squared; pi by the whole numbers its digits lie between. In 128 bits where they hold
// the numbers, else in whole numbers of any size.
int CompareWithHalf(const vb::NumberDigits& input, const tools::ExactForm& from,
                    const tools::ExactForm& to, const tools::DecimalDigits& half) {
  using tools::BigNatural;
  std::string_view d = input.digits;
  int64_t a = input.exponent;
  const size_t first = d.find_first_not_of('0');
  if (first == std::string_view::npos) return -1;
  d.remove_prefix(first);
  while (d.back() == '0') {
    d.remove_suffix(1);
    ++a;
  }
  const int64_t b = half.exponent - static_cast<int64_t>(half.digits.size()) + 1;
  const bool rational = from.piPower == to.piPower && from.rootPower == to.rootPower;
  if (rational) {
    const std::optional<unsigned __int128> inputWhole = SmallWhole(d);
    const std::optional<unsigned __int128> halfWhole = SmallWhole(half.digits);
    // The same factor on both sides (the same unit, or two names of one) cancels.
    const bool same = from.numerator == to.numerator && from.denominator == to.denominator;
    if (inputWhole && halfWhole) {
      const auto x =
          SmallProduct(*inputWhole, same ? 1 : from.numerator, same ? 1 : to.denominator, a - b);
      const auto y =
          SmallProduct(*halfWhole, same ? 1 : from.denominator, same ? 1 : to.numerator, b - a);
      if (x && y) return *x < *y ? -1 : *x > *y ? 1 : 0;
    }
  }
  BigNatural x = BigNatural::FromDigits(d) * BigNatural::FromWhole(from.numerator) *
                 BigNatural::FromWhole(to.denominator);
  BigNatural y = BigNatural::FromDigits(half.digits) * BigNatural::FromWhole(from.denominator) *
                 BigNatural::FromWhole(to.numerator);
  if (a > b)
    x.multiplyByPowerOfTen(a - b);
  else
    y.multiplyByPowerOfTen(b - a);
  const int pi = from.piPower - to.piPower, root = from.rootPower - to.rootPower;
  if (root != 0) {
    const tools::ExactForm& r = from.rootPower != 0 ? from : to;
    if (pi != 0 || (root != 1 && root != -1)) return tools::kUndecided;
    const BigNatural above = BigNatural::FromWhole(root > 0 ? r.rootNumerator : r.rootDenominator);
    const BigNatural below = BigNatural::FromWhole(root > 0 ? r.rootDenominator : r.rootNumerator);
    return Compare(x * x * above, y * y * below);
  }
  if (pi == 0) return Compare(x, y);
  static const BigNatural piBelow = BigNatural::FromDigits(kPiDigits);
  static const BigNatural piAbove = [] {
    BigNatural n = piBelow;
    n.add(BigNatural(1));
    return n;
  }();
  const int64_t piScale = static_cast<int64_t>(kPiDigits.size()) - 1;
  if (pi == 1) {  // x × pi against y
    y.multiplyByPowerOfTen(piScale);
    if (Compare(x * piAbove, y) <= 0) return -1;
    if (Compare(x * piBelow, y) >= 0) return 1;
  } else if (pi == -1) {  // x against y × pi
    x.multiplyByPowerOfTen(piScale);
    if (Compare(x, y * piBelow) <= 0) return -1;
    if (Compare(x, y * piAbove) >= 0) return 1;
  }
  return tools::kUndecided;
}

// An input whose first digit stands below 10^kSmallestExactOrder is taken as one unit
// there, with its sign, which keeps the exact arithmetic within a few hundred digits and
// changes no reading: each formula's constant term is either a whole number of hundredths
// or a decimal repeating one digit from its third place on (17.777..., 255.37222...), and
// the window rounds no further than 18 places after the point. So beside a constant term
// such a value can only tip an exact half of the rounding place, to its own side, as the
// true value does; without one the result lies below the Double range and shows as 0
// either way.
constexpr int64_t kSmallestExactOrder = -400;

// The exact value of a temperature formula for the typed digits.
tools::ExactFraction ExactTemperature(const vb::NumberDigits& input, int from, int to) {
  const ExactFormula& f = kExactFormulas[from][to];
  std::string_view digits = input.digits;
  int64_t exponent = input.exponent;  // of the last digit
  const size_t first = digits.find_first_not_of('0');
  digits = first == std::string_view::npos ? std::string_view() : digits.substr(first);
  while (!digits.empty() && digits.back() == '0') {
    digits.remove_suffix(1);
    ++exponent;
  }
  if (!digits.empty() && exponent + static_cast<int64_t>(digits.size()) - 1 < kSmallestExactOrder) {
    digits = "1";
    exponent = kSmallestExactOrder;
  }
  // perValue × digits × 10^exponent + offset over divisor, both terms brought to the
  // power of ten of the smaller one.
  tools::BigInteger term{input.negative, tools::BigNatural::FromDigits(digits)};
  term.magnitude.multiply(f.perValue);
  tools::BigInteger offset{f.offset < 0,
                           tools::BigNatural(static_cast<uint64_t>(std::llabs(f.offset)))};
  const int64_t scale = exponent < 0 ? -exponent : 0;
  if (exponent > 0) term.magnitude.multiplyByPowerOfTen(exponent);
  offset.magnitude.multiplyByPowerOfTen(scale);
  if (term.magnitude.isZero()) term.negative = false;
  return {tools::Add(std::move(term), offset), f.divisor, scale};
}

// The window's text for digits: rounded to roundDigits places after the point when
// asked, then to the 15 significant digits of a Double's text.
std::string ShownText(tools::DecimalDigits digits, int roundDigits, const tools::HalfJudge& judge) {
  if (roundDigits > 0 && roundDigits <= kMaxRoundDigits)
    tools::RoundDigits(digits, digits.exponent + roundDigits + 1, judge);
  tools::RoundDigits(digits, vb::kDoubleTextDigits, judge);
  return vb::DigitsToText(digits.negative, digits.digits, static_cast<int>(digits.exponent),
                          win::CurrentNumberFormat().decimalSeparator);
}

// The window's 0 (also for a value that has none).
ConverterOutput ZeroOutput() {
  return {ShownText({false, "0", 0, false}, 0, nullptr), false};
}

// The window's output for a value beyond the Double range ("Overflow!") or one a Double
// rounds to 0; none for one within.
std::optional<ConverterOutput> OutsideRange(std::string_view digits, int64_t exponent) {
  switch (RangeOf(digits, exponent)) {
    case DoubleRange::Beyond:
      return ConverterOutput{std::string(kOverflowMessage), true};
    case DoubleRange::Zero:
      return ZeroOutput();
    case DoubleRange::Within:
      break;
  }
  return std::nullopt;
}

// The window's text for a temperature typed as `input`: the exact value of the formula,
// rounded as ShownText rounds. A value beyond the Double range overflows; one that a
// Double rounds to 0 shows as 0.
ConverterOutput TemperatureOutput(const vb::NumberDigits& input, int from, int to,
                                  int roundDigits) {
  const bool byPlaces = roundDigits > 0 && roundDigits <= kMaxRoundDigits;
  tools::ExactDigits value =
      tools::Expand(ExactTemperature(input, from, to), vb::kDoubleTextDigits + 1,
                    byPlaces ? -(roundDigits + 1) : std::numeric_limits<int64_t>::max());
  if (std::optional<ConverterOutput> outside = OutsideRange(value.digits, value.exponent))
    return *outside;
  if (byPlaces) tools::RoundExact(value, value.exponent + roundDigits + 1);
  tools::RoundExact(value, vb::kDoubleTextDigits);
  return {vb::DigitsToText(value.negative, value.digits, static_cast<int>(value.exponent),
                           win::CurrentNumberFormat().decimalSeparator),
          false};
}

// The window's text for a number typed as `input` converted between two units: the
// typed digits' first 32 as a whole number times the factors' quotient, in double-double
// arithmetic near 1 whatever the input's magnitude (its power of ten kept apart), and
// where those digits lie too near a half of a rounding place, the exact value of every
// typed digit and the definitions.
ConverterOutput UnitOutput(const vb::NumberDigits& input, const UnitPair& units, int roundDigits) {
  const tools::ScaledDecimal typed = tools::FromDecimalText(input.digits, input.exponent);
  const DoubleDouble x = units.from->exact / units.to->exact * typed.mantissa;
  tools::DecimalDigits digits = tools::ToDecimalDigits(x, typed.scale);
  if (std::optional<ConverterOutput> outside = OutsideRange(digits.digits, digits.exponent))
    return *outside;
  digits.negative = input.negative;
  const tools::HalfJudge judge = [&input, &units](const tools::DecimalDigits& half) {
    return CompareWithHalf(input, units.from->form, units.to->form, half);
  };
  return {ShownText(std::move(digits), roundDigits, judge), false};
}

}  // namespace

std::span<const Category> Categories() {
  return kCategoryTable;
}

const Category* FindCategory(std::string_view name) {
  for (const Category& c : kCategoryTable)
    if (c.name == name) return &c;
  return nullptr;
}

std::string_view ToListName(const Unit& unit) {
  return unit.name == "Hectometres" ? std::string_view("Hectometers") : unit.name;
}

ConvertResult ConvertUnits(double value, std::string_view category, int32_t fromIndex,
                           int32_t toIndex) {
  DoubleDouble result;
  if (category == kTemperature) {
    if (fromIndex < 0 || fromIndex >= kScaleCount || toIndex < 0 || toIndex >= kScaleCount)
      return {0, ConvertStatus::NoValue};
    result = ConvertTemperature(DoubleDouble::Exactly(value), fromIndex, toIndex);
  } else {
    const UnitPair units = FindUnits(category, fromIndex, toIndex);
    if (units.status != ConvertStatus::Ok) return {0, units.status};
    result = units.from->exact / units.to->exact * DoubleDouble::Exactly(value);
  }
  if (!result.finite()) return {0, ConvertStatus::Overflow};
  return {result.hi(), ConvertStatus::Ok};
}

ConverterOutput ConvertInput(std::string_view input, std::string_view category, int32_t fromIndex,
                             int32_t toIndex, int roundDigits) {
  if (input.empty()) return {};
  const vb::NumberRead read = vb::ReadDouble(input);
  const std::optional<vb::NumberDigits> digits = vb::TextToDigits(input);
  if (read.status == vb::NumberReadStatus::NotANumber || !digits)
    return {std::string(kInvalidMessage), true};
  if (read.status == vb::NumberReadStatus::OutOfRange) return {std::string(kOverflowMessage), true};
  if (category == kTemperature) {
    if (fromIndex < 0 || fromIndex >= kScaleCount || toIndex < 0 || toIndex >= kScaleCount)
      return ZeroOutput();
    return TemperatureOutput(*digits, fromIndex, toIndex, roundDigits);
  }
  const UnitPair units = FindUnits(category, fromIndex, toIndex);
  if (units.status == ConvertStatus::OutOfRange) return {std::string(kInvalidMessage), true};
  if (units.status != ConvertStatus::Ok) return ZeroOutput();
  return UnitOutput(*digits, units, roundDigits);
}

std::string InitialInput(std::string_view displayText) {
  if (!vb::TextToDouble(displayText) || displayText == "0") return std::string(1, '1');
  return std::string(displayText);
}

}  // namespace mUnitConverter
