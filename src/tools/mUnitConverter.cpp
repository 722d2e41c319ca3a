#include "tools/mUnitConverter.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <iterator>

#include "runtime/NumberText.h"

namespace mUnitConverter {

namespace {

// Each factor is the Double nearest to the decimal number written.
// Acceleration
constexpr Unit kAccelerationUnits[] = {
    {"Centimetres per Second Squared", 0.01},
    {"Feet per Second Squared", 0.3048},
    {"Free fall", 9.80665},
    {"Inches per Second Squared", 0.0254},
    {"Metres per Second Squared", 1},
    {"Millimetres per Second Squared", 0.001},
};
// Angles
constexpr Unit kAnglesUnits[] = {
    {"Circles", 6.283187},
    {"Degrees", 0.0174532925199433},
    {"Gon", 0.01570796752},
    {"Grads", 0.0157079675},
    {"Mil", 0.00098174796875},
    {"Minutes", 0.000290888208665722},
    {"Octants", 0.785398375},
    {"Point", 0.19634959375},
    {"Quadrants", 1.570796752},
    {"Radians", 1},
    {"Revolutions", 6.283187},
    {"Right angle", 1.570796752},
    {"Seconds", 4.84813681109536e-6},
    {"Sextants", 1.047197835},
    {"Sign", 0.5235989174},
    {"Turns", 6.283187},
};
// Angular Acceleration
constexpr Unit kAngularAccelerationUnits[] = {
    {"Degrees per Second Squared", 0.0174532925},
    {"Radians per Second Squared", 1},
    {"Revolutions per Second Squared", 6.2831853},
    {"RPM per Second", 0.104719755},
};
// Angular Velocity
constexpr Unit kAngularVelocityUnits[] = {
    {"Degrees per Hour", 4.84813681109536e-6},     {"Degrees per Microsecond", 17453.2925199433},
    {"Degrees per Millisecond", 17.4532925199433}, {"Degrees per Minute", 0.000290888208665722},
    {"Degrees per Second", 0.0174532925199433},    {"Radians per Hour", 0.000277777777777778},
    {"Radians per Microsecond", 1000000},          {"Radians per Millisecond", 1000},
    {"Radians per Minute", 0.0166666666666667},    {"Radians per Second", 1},
    {"Revolutions per Hour", 0.00174532925},       {"Revolutions per Minute", 0.104719755},
    {"Revolutions per Second", 6.2831853},         {"RPMs", 0.104719755},
};
// Area
constexpr Unit kAreaUnits[] = {
    {"Acres", 4046.8564224},
    {"Barns", 1e-28},
    {"Darcy", 9.869233e-13},
    {"Hectares", 10000},
    {"Roods", 1011.714106},
    {"Sections", 2589988.11},
    {"Square Centimetres", 1e-4},
    {"Square Feet", 0.09290304},
    {"Square Furlongs", 40468.564224},
    {"Square Inches", 6.4516e-4},
    {"Square Kilometres", 1000000},
    {"Square Metres", 1},
    {"Square Microns", 1e-12},
    {"Square Miles", 2589988.11},
    {"Square Millimetres", 1e-6},
    {"Square Perches", 25.29285264},
    {"Square Rods", 25.29285264},
    {"Square Yards", 0.83612736},
    {"Sulung", 809371.2845},
    {"Townships", 93239571.97},
};
// Computer Storage
constexpr Unit kComputerStorageUnits[] = {
    {"Bits", 0.125},
    {"Blocks", 512},
    {"Bytes", 1},
    {"Exabits", 1.441151881e17},
    {"Exabytes", 1.152921505e18},
    {"Gigabits", 134217728},
    {"Gigabytes", 1073741824},
    {"Kilobits", 128},
    {"Kilobytes", 1024},
    {"Megabits", 131072},
    {"Megabytes", 1048576},
    {"Nibbles", 0.5},
    {"Octets", 1},
    {"Petabits", 1.407374884e14},
    {"Petabytes", 1.125899907e15},
    {"Terabits", 137438953472},
    {"Terabytes", 1099511627776},
};
// Data Rate
constexpr Unit kDataRateUnits[] = {
    {"Baud", 1},
    {"Bits per Hour", 0.000277777777777778},
    {"Bits per Minute", 0.0166666666666667},
    {"Bits per Second", 1},
    {"Bytes per Hour", 0.00222222222222222},
    {"Bytes per Minute", 0.133333333333333},
    {"Bytes per Second", 8},
    {"Gigabits per Hour", 298261.617777778},
    {"Gigabits per Minute", 17895697.0666667},
    {"Gigabits per Second", 1073741824},
    {"Gigabytes per Hour", 2386092.94222222},
    {"Gigabytes per Minute", 143165576.533333},
    {"Gigabytes per Second", 8589934592},
    {"Kilobits per Hour", 0.284444444444444},
    {"Kilobits per Minute", 17.0666666666667},
    {"Kilobits per Second", 1024},
    {"Kilobytes per Hour", 2.27555555555556},
    {"Kilobytes per Minute", 136.533333333333},
    {"Kilobytes per Second", 8192},
    {"Megabits per Hour", 291.271111111111},
    {"Megabits per Minute", 17476.2666666667},
    {"Megabits per Second", 1048576},
    {"Megabytes per Hour", 2330.16888888889},
    {"Megabytes per Minute", 139810.133333333},
    {"Megabytes per Second", 8388608},
    {"Terabits per Hour", 305419896.604444},
    {"Terabits per Minute", 18325193796.2667},
    {"Terabits per Second", 1099511627776},
    {"Terabytes per Hour", 2443359172.83556},
    {"Terabytes per Minute", 146601550370.133},
    {"Terabytes per Second", 8796093022208},
};
// Density
constexpr Unit kDensityUnits[] = {
    {"Grains per Gallon (US)", 0.01711806},
    {"Grams per Cubic Centimetre", 1000},
    {"Grams per Liter", 1},
    {"Grams per Cubic Metre", 0.001},
    {"Kilograms per Liter", 1000},
    {"Kilograms per Cubic Metre", 1},
    {"Milligrams per Cubic Metre", 1e-6},
    {"Ounces per Gallon", 7.489151707},
    {"Pounds per Cubic Foot", 16.01846337},
    {"Pounds per Gallon (UK)", 99.77637},
    {"Pounds per Gallon (US)", 119.8264},
    {"Pounds per Cubic Inch", 27679.90471},
    {"Pounds per Cubic Yard", 0.5932764},
    {"Slug per Cubic Foot", 515.3788},
    {"Tons per Cubic Yard", 1186.552843},
};
// Distance
constexpr Unit kDistanceUnits[] = {
    {"Centimetres", 0.01},
    {"Decimetres", 0.1},
    {"Feet", 0.3048},
    {"Furlongs", 201.168},
    {"Hectometres", 100},
    {"Inches", 0.0254},
    {"Kilometres", 1000},
    {"Light Years", 9.460528405e15},
    {"Metres", 1},
    {"Micrometres", 1e-6},
    {"Miles", 1609.344},
    {"Millimetres", 0.001},
    {"Nanometres", 1e-9},
    {"Nautical Miles", 1852},
    {"Parsecs", 3.085678186e16},
    {"Yards", 0.9144},
};
// Energy
constexpr Unit kEnergyUnits[] = {
    {"British Thermal Units (39 F)", 1059.67},
    {"British Thermal Units (59 F)", 1054.8},
    {"British Thermal Units (60 F)", 1054.68},
    {"British Thermal Units (IT)", 1055.05585262},
    {"British Thermal Units (Mean)", 1055.87},
    {"British Thermal Units (th)", 1054.35},
    {"Calories (15 F)", 4.1858},
    {"Calories (20 F)", 4.1819},
    {"Calories (IT)", 4.1868},
    {"Calories (Mean)", 4.19002},
    {"Calories (th)", 4.184},
    {"Electron Volts", 1.60217653e-19},
    {"Ergs", 1e-7},
    {"Foot-Poundals", 0.04214011},
    {"Foot-Pounds", 1.355817},
    {"Giga-Electron Volts", 1.60217653e-10},
    {"Gigajoules", 1e9},
    {"Horsepower Hours", 2684523.6},
    {"Horsepower Minutes", 44742.06},
    {"Horsepower Seconds", 745.701},
    {"Joules", 1},
    {"Kilocalories (15 F)", 4185.5},
    {"Kilocalories (20 F)", 4181.9},
    {"Kilocalories (IT)", 4186.8},
    {"Kilocalories (Mean)", 4190.02},
    {"Kilocalories (th)", 4184},
    {"Kilo-Electron Volts", 1.60217653e-16},
    {"Kilogram Metres", 9.80665},
    {"Kilojoules", 1000},
    {"Kilowatt Hours", 3600000},
    {"Kilowatt Minutes", 60000},
    {"Kilowatt Seconds", 1000},
    {"Mega-Electron Volts", 1.60217653e-13},
    {"Megajoules", 1000000},
    {"Millijoules", 0.001},
    {"Newton Metres", 1},
    {"Thermies", 4185500},
    {"Therms (39 F)", 1.05967e8},
    {"Therms (59 F)", 1.0548e8},
    {"Therms (60 F)", 1.05468e8},
    {"Therms (IT)", 105505585.262},
    {"Therms (Mean)", 1.05587e8},
    {"Therms (th)", 1.05435e8},
    {"Watt Hours", 3600},
    {"Watt Minutes", 60},
    {"Watt Seconds", 1},
    {"Watt Years", 31556952},
};
// Flow
constexpr Unit kFlowUnits[] = {
    {"Acre-Feet per Day", 0.0142764101568},
    {"Acre-Feet per Year (365 days)", 3.91134524843836e-5},
    {"Acre-Inches per Day", 0.0011897008464},
    {"Cubic Centimetres per Hour", 2.77777777777778e-10},
    {"Cubic Centimetres per Minute", 1.66666666666667e-8},
    {"Cubic Centimetres per Second", 1e-6},
    {"Cubic Feet per Hour", 7.865790719e-6},
    {"Cubic Feet per Minute", 0.0004719474433},
    {"Cubic Feet per Second", 0.028316846592},
    {"Cubic Inches per Hour", 4.55196222222222e-9},
    {"Cubic Inches per Minute", 2.73117733333333e-7},
    {"Cubic Inches per Second", 1.6387064e-5},
    {"Cubic Metres per Hour", 0.000277777777777778},
    {"Cubic Metres per Minute", 0.0166666666666667},
    {"Cubic Metres per Second", 1},
    {"Cubic Millimetres per Hour", 2.77777777777778e-13},
    {"Cubic Millimetres per Minute", 1.66666666666667e-11},
    {"Cubic Millimetres per Second", 1e-9},
    {"Cubic Yards per Hour", 0.00021237634944},
    {"Cubic Yards per Minute", 0.0127425809664},
    {"Cubic Yards per Second", 0.764554857984},
    {"Fluid Ounces (UK) per Hour", 7.89251736111111e-9},
    {"Fluid Ounces (UK) per Minute", 4.73551041666667e-7},
    {"Fluid Ounces (UK) per Second", 2.84130625e-5},
    {"Fluid Ounces (US) per Hour", 8.21486932292664e-9},
    {"Fluid Ounces (US) per Minute", 4.92892159375599e-7},
    {"Fluid Ounces (US) per Second", 2.95735295625359e-5},
    {"Gallons (UK) per Hour", 1.26280277777778e-6},
    {"Gallons (UK) per Minute", 7.57681666666667e-5},
    {"Gallons (UK) per Second", 0.00454609},
    {"Gallons (US) per Hour", 1.05150327333461e-6},
    {"Gallons (US) per Minute", 6.30901964000766e-5},
    {"Gallons (US) per Second", 0.0037854117840046},
    {"Kilolitres per Hour", 0.000277777777777778},
    {"Kilolitres per Minute", 0.0166666666666667},
    {"Kilolitres per Second", 1},
    {"Litres per Hour", 2.77777777777778e-7},
    {"Litres per Minute", 1.66666666666667e-5},
    {"Litres per Second", 0.001},
    {"MegaGallons (UK) per Year (365 days)", 0.000144155568239472},
    {"MegaGallons (US) per Year (365 days)", 0.000120034620243677},
    {"Millilitres per Hour", 2.77777777777778e-10},
    {"Millilitres per Minute", 1.66666666666667e-8},
    {"Millilitres per Second", 1e-6},
};
// Force
constexpr Unit kForceUnits[] = {
    {"Atomic Units of Force", 8.2387225e-8},
    {"Crinals", 0.1},
    {"Dynes", 1e-5},
    {"Giganewtons", 1e9},
    {"Grams Force", 0.00980665},
    {"Joules per Metre", 1},
    {"Kilograms Force", 9.80665},
    {"Kilonewtons", 1000},
    {"Kiloponds", 9.80665},
    {"Kilopounds Force", 4448.2216152605},
    {"Kips Force", 4448.2216152605},
    {"Meganewtons", 1000000},
    {"Millinewtons", 0.001},
    {"Nanonewtons", 1e-9},
    {"Newtons", 1},
    {"Ounces Force", 0.278013850953781},
    {"Poundals", 0.138254954376},
    {"Pounds Force", 4.4482216152605},
    {"Tonnes Force", 9806.65},
    {"Tons (Short) Force", 8896.443230521},
    {"Tons Force", 9964.01641818352},
};
// Fuel Consumption
constexpr Unit kFuelConsumptionUnits[] = {
    {"Kilometres per Gallon (UK)", 0.219969157},
    {"Kilometres per Gallon (US)", 0.264172051},
    {"Kilometres per Litre", 1},
    {"Metres per Gallon (UK)", 0.000219969157},
    {"Metres per Gallon (US)", 0.000264172051},
    {"Metres per Litre", 0.001},
    {"Miles per Gallon (UK)", 0.354006189934647},
    {"Miles per Gallon (US)", 0.425143707429756},
    {"Miles per Litre", 1.609344},
    {"Nautical Miles per Gallon (UK)", 0.407382879},
    {"Nautical Miles per Gallon (US)", 0.489246639},
    {"Nautical Miles per Litre", 1.852},
};
// Illumination
constexpr Unit kIlluminationUnits[] = {
    {"Centimetre-Candles", 10000},
    {"Flame", 43.05564167},
    {"Lumens per Square Foot", 10.7639104167097},
    {"Lumens per Square Metre", 1},
    {"Lux", 1},
    {"Metre-Candles", 1},
    {"MilliPhots", 10},
    {"Noon-Day Sun Brightness", 107639.104167097},
    {"Nox", 0.001},
    {"Phots", 10000},
};
// Mass
constexpr Unit kMassUnits[] = {
    {"Berkovets", 163.8048},
    {"Carats", 2e-4},
    {"Centners", 45.359237},
    {"Centners (Metric)", 100},
    {"Centners (Short Metric)", 50},
    {"Dolya", 4.44348958333333e-5},
    {"Drams", 0.0017718451953125},
    {"Funt", 0.409512},
    {"Grains", 6.479891e-5},
    {"Grains (Metric)", 5e-5},
    {"Grams", 0.001},
    {"HundredWeights", 50.80234544},
    {"HundredWeights (Short)", 45.359237},
    {"Kilograms", 1},
    {"Kilopounds", 453.59237},
    {"Kips", 453.59237},
    {"Libras (Metric)", 1},
    {"Libras (Roman)", 0.3401942775},
    {"Livre", 0.4895},
    {"Lot (Russian)", 0.01279725},  // one lot is 3 zolotnik
    {"Micrograms", 1e-9},
    {"Milligrams", 1e-6},
    {"Momme", 0.00375},
    {"Nanograms", 1e-12},
    {"Ounces", 0.028349523125},
    {"Ounces (Troy)", 0.0311034768},
    {"Pennyweights", 0.00155517384},
    {"Pfund", 0.5},
    {"Picograms", 1e-15},
    {"Points", 2e-6},  // one carat is 100 points
    {"Pood", 16.38048},
    {"Pounds", 0.45359237},
    {"Pounds (Troy)", 0.3732417216},
    {"Quarters", 12.70058636},
    {"Quarters (Short)", 11.33980925},
    {"Quintals", 45.359237},
    {"Quintals (Metric)", 100},
    {"Roman Ounces (unciae)", 0.028349523125},
    {"Roman Pounds (librae)", 0.3401942775},
    {"Scruples", 0.0012959782},
    {"Slugs", 14.5939035919985},
    {"Stones", 6.35029318},
    {"Taels (Chinese)", 0.0377993641666667},
    {"Taels (Japanese)", 0.0375},
    {"Tolas", 0.0116638038},
    {"Tonnes", 1000},
    {"Tons", 1016.0469088},
    {"Tons (Short)", 907.18474},
    {"Zentners", 50},
    {"Zolotnik", 0.00426575},
};
// Power
constexpr Unit kPowerUnits[] = {
    {"British thermal unit per Hour", 0.2931},
    {"British thermal unit per Minute", 17.5843},
    {"British thermal unit per Second", 1055.0559},
    {"Calories per Hour", 0.001163},  // the IT calorie, as per Minute and per Second
    {"Calories per Minute", 0.06978},
    {"Calories per Second", 4.1868},
    {"Foot-Pounds per Second", 1.35582},
    {"Gigawatts", 1e9},
    {"Horsepower", 745.701},
    {"Horsepower (Metric)", 735.49875},
    {"Joules per Hour", 0.000277777777777778},
    {"Joules per Minute", 0.0166666666666667},
    {"Joules per Second", 1},
    {"Kilocalories per Hour", 1.163},
    {"Kilocalories per Minute", 69.78},
    {"Kilocalories per Second", 4186.8},
    {"Kilogram Meters per Second", 9.80665},
    {"Kilojoules per Hour", 0.2777777777},
    {"Kilojoules per Minute", 16.667},
    {"Kilojoules per Second", 1000},
    {"Kilowatts", 1000},
    {"Megawatts", 1000000},
    {"Microwatts", 1e-6},
    {"Milliwatts", 0.001},
    {"Pferdestarke", 735.49875},
    {"Terawatts", 1e12},
    {"Watts", 1},
};
// Pressure
constexpr Unit kPressureUnits[] = {
    {"Atmospheres", 101325},
    {"Bars", 100000},
    {"Centimetres of Mercury at 0 C", 1333.22368421053},
    {"Centimetres of Water at 4 C", 98.0639348684211},
    {"Dynes per Sq Centimetre", 0.1},
    {"Dynes per Sq Metre", 1e-5},
    {"Feet of Sea Water", 3068.20991478933},
    {"Feet of Water at 39.2 F", 2988.98873478947},
    {"Gigapascals", 1e9},
    {"Grams per Sq Centimetre", 98.0665},
    {"Grams per Sq Metre", 0.00980665},
    {"Hectobars", 10000000},
    {"Hectopascals", 100},
    {"Inches of Mercury at 0 C", 3386.38815789474},
    {"Inches of Water at 39.2 F", 249.082394565789},
    {"Kilograms per Sq Centimetre", 98066.5},
    {"Kilograms per Sq Metre", 9.80665},
    {"Kilopascals", 1000},
    {"Megapascals", 1000000},
    {"Metres of Sea Water", 10066.3054947157},
    {"Metres of Water at 4 C", 9806.39348684211},
    {"Millibars", 100},
    {"Millimetres of Mercury at 0 C", 133.322368421053},
    {"Millimetres of Water at 4 C", 9.80639348684211},
    {"Nanonewtons per Sq Micron", 1000},
    {"Newtons per Sq Metre", 1},
    {"Ounces per Sq Foot", 2.99251618627099},
    {"Ounces per Sq Yard", 0.332501798474554},
    {"Pascals", 1},
    {"Pounds per Sq Foot", 47.8802589803358},
    {"Pounds per Sq Inch", 6894.75729316836},
    {"Pounds per Sq Yard", 5.32002877559287},
    {"PSI", 6894.75729316836},
    {"Tonnes per Sq Centimetre", 9.80665e7},
    {"Tonnes per Sq Metre", 9806.65},
    {"Tons (Short) per Sq Foot", 95760.5179606717},
    {"Tons (Short) per Sq Inch", 13789514.5863367},
    {"Tons per Sq Foot", 107251.780115952},
    {"Tons per Sq Inch", 15444256.3366971},
    {"Torrs", 133.322368421053},
};
// Radioactivity
constexpr Unit kRadioactivityUnits[] = {
    {"Becquerels", 1},
    {"Curies", 3.7e10},   // exactly, by definition
    {"Rutherford", 1e6},  // exactly, by definition
};
// Temperature
constexpr Unit kTemperatureUnits[] = {
    {"Celsius", 0}, {"Fahrenheit", 0}, {"Kelvin", 0}, {"Reaumur", 0}, {"Rankine", 0},
};
// Time
constexpr Unit kTimeUnits[] = {
    {"Centuries", 3.1536e9},
    {"Centuries (Gregorian)", 3.1556952e9},
    {"Centuries (Julian)", 3.15576e9},
    {"Centuries (Tropical)", 3155692530.24},
    {"Days", 86400},
    {"Decades", 3.1536e8},
    {"Decades (Gregorian)", 315569520},
    {"Decades (Julian)", 3.15576e8},
    {"Decades (Tropical)", 315569253.024},
    {"Fortnights", 1209600},
    {"Gigaseconds", 1e9},
    {"Hours", 3600},
    {"Kiloseconds", 1000},
    {"Megaseconds", 1000000},
    {"Microseconds", 1e-6},
    {"Milliseconds", 0.001},
    {"Minutes", 60},
    {"Moments", 90},
    {"Months (30 days)", 2592000},
    {"Nanoseconds", 1e-9},
    {"Picoseconds", 1e-12},
    {"Seconds", 1},
    {"Sidereal Days", 86164.0907},
    {"Sidereal Months", 2360580},
    {"Sidereal Years", 31558149.76},
    {"Weeks", 604800},
    {"Years", 3.1536e7},
    {"Years (Gregorian)", 31556952},
    {"Years (Julian)", 3.15576e7},
    {"Years (Tropical)", 31556925.3024},
};
// Torque
constexpr Unit kTorqueUnits[] = {
    {"Dyne Centimetres", 1e-7},
    {"Gram Centimetres", 9.80665e-5},
    {"Kilogram Metres", 9.80665},
    {"Nanonewton Metres", 1e-9},
    {"Nanonewton Microns", 1e-15},
    {"Newton Centimetres", 0.01},
    {"Newton Metres", 1},
    {"Newton Microns", 1e-6},
    {"Ounce Inches", 0.00706155181422604},
    {"Pound Feet", 1.3558179483314},
    {"Pound Inches", 0.112984829027617},
    {"Poundal Feet", 0.0421401100938048},
    {"Ton (Short) Feet", 2711.6358966628},
    {"Ton Feet", 3037.03220426234},
    {"Tonne Metres", 9806.65},
};
// Velocity
constexpr Unit kVelocityUnits[] = {
    {"Centimetres per Hour", 2.77777777777778e-6},
    {"Centimetres per Minute", 0.000166666666666667},
    {"Centimetres per Second", 0.01},
    {"Feet per Hour", 8.46666666666667e-5},
    {"Feet per Minute", 0.00508},
    {"Feet per Second", 0.3048},
    {"Inches per Hour", 7.05555555555556e-6},
    {"Inches per Minute", 0.000423333333333333},
    {"Inches per Second", 0.0254},
    {"Kilometres per Hour", 0.277777777777778},
    {"Kilometres per Minute", 16.6666666666667},
    {"Kilometres per Second", 1000},
    {"Knots (UK)", 0.515},
    {"Knots (US)", 0.514444444444444},
    {"KPH", 0.277777777777778},
    {"Mach (Dry Air at Sea Level)", 341.388888888889},
    {"Metres per Hour", 0.000277777777777778},
    {"Metres per Minute", 0.0166666666666667},
    {"Metres per Second", 1},
    {"Microns per Microsecond", 1},
    {"Microns per Second", 1e-6},
    {"Miles per Hour", 0.44704},
    {"Miles per Minute", 26.8224},
    {"Miles per Second", 1609.344},
    {"Millimetres per Hour", 2.77777777777778e-7},
    {"Millimetres per Minute", 1.66666666666667e-5},
    {"Millimetres per Second", 0.001},
    {"MPH", 0.44704},
    {"Speed of Light", 299792458},
    {"Speed of Sound (Dry Air at Sea Level)", 341.388888888889},
};
// Volume
constexpr Unit kVolumeUnits[] = {
    {"Acre-Feet", 1233.48183754752},
    {"Acre-Inches", 102.79015312896},
    {"Barrels (Liquid)", 0.119240471196145},
    {"Barrels (Oil)", 0.158987294928193},
    {"Barrels (UK)", 0.16365924},
    {"Cubic Centimetres", 1e-6},
    {"Cubic Fathoms", 6.116438863872},
    {"Cubic Feet", 0.02831684659},
    {"Cubic Inches", 1.6387064e-5},
    {"Cubic Metres", 1},
    {"Cubic Microns", 1e-18},
    {"Cubic Millimetres", 1e-9},
    {"Cubic Yards", 0.764554857984},
    {"Cups (US)", 0.0002365882365},
    {"Decilitres", 1e-4},
    {"Gallons", 0.003785411784},
    {"Gallons (UK)", 0.004546092},
    {"Kilolitres", 1},
    {"Litres", 0.001},
    {"MegaGallons (UK)", 4546.09},
    {"MegaGallons (US)", 3785.4117840046},
    {"Millilitres", 1e-6},
    {"Quarts", 0.000946352946},
    {"Stere", 1},
    {"Tablespoon", 1.4786764781268e-5},
    {"Teaspoon", 4.92892159375599e-6},
};
// Volume (Dry)
constexpr Unit kVolumeDryUnits[] = {
    {"Barrels (US)", 115.627123584},
    {"Bushels", 35.23907188},
    {"Gills (UK)", 0.1420653125},   // a quarter of the imperial pint, 0.56826125 L
    {"Gills (US)", 0.11829411825},  // 4 US fluid ounces, 1/32 of the 3.785411784 L gallon
    {"Litres", 1},
    {"Pecks", 8.809767971},
    {"Pints", 0.5506104982},
    {"Quarts", 1.101220996},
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

// Temperature scales by position.
enum Scale { kCelsius, kFahrenheit, kKelvin, kReaumur, kRankine, kScaleCount };
static_assert(std::size(kTemperatureUnits) == kScaleCount, "one unit for each scale");

double ConvertTemperature(double v, int from, int to) {
  if (from == to) return v;
  switch (from * kScaleCount + to) {
    case kCelsius* kScaleCount + kFahrenheit:
      return v * 1.8 + 32;
    case kCelsius* kScaleCount + kKelvin:
      return v + 273.15;
    case kCelsius* kScaleCount + kReaumur:
      return v * 0.8;
    case kCelsius* kScaleCount + kRankine:
      return v * 1.8 + 491.67;
    case kFahrenheit* kScaleCount + kCelsius:
      return (v - 32) / 1.8;
    case kFahrenheit* kScaleCount + kKelvin:
      return (v + 459.67) / 1.8;
    case kFahrenheit* kScaleCount + kReaumur:
      return (v - 32) / 2.25;
    case kFahrenheit* kScaleCount + kRankine:
      return v + 459.67;
    case kKelvin* kScaleCount + kCelsius:
      return v - 273.15;
    case kKelvin* kScaleCount + kFahrenheit:
      return v * 1.8 - 459.67;
    case kKelvin* kScaleCount + kReaumur:
      return (v - 273.15) * 0.8;
    case kKelvin* kScaleCount + kRankine:
      return v * 1.8;
    case kReaumur* kScaleCount + kCelsius:
      return v * 1.25;
    case kReaumur* kScaleCount + kFahrenheit:
      return v * 2.25 + 32;
    case kReaumur* kScaleCount + kKelvin:
      return v * 1.25 + 273.15;
    case kReaumur* kScaleCount + kRankine:
      return v * 2.25 + 491.67;
    case kRankine* kScaleCount + kCelsius:
      return (v - 491.67) / 1.8;
    case kRankine* kScaleCount + kFahrenheit:
      return v - 459.67;
    case kRankine* kScaleCount + kKelvin:
      return v / 1.8;
    default:
      return (v - 491.67) / 2.25;  // Rankine to Reaumur
  }
}

// The largest number of rounding digits the window offers.
constexpr int kMaxRoundDigits = 18;

}  // namespace

bool g_UnitFactorsReady = false;

void InitUnitFactors() {
  // The tables are constant data; filling them is only marking them ready.
  g_UnitFactorsReady = true;
}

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
  double result;
  if (category == kTemperature) {
    if (fromIndex < 0 || fromIndex >= kScaleCount || toIndex < 0 || toIndex >= kScaleCount)
      return {0, ConvertStatus::NoValue};
    result = ConvertTemperature(value, fromIndex, toIndex);
  } else {
    const Category* c = FindCategory(category);
    if (!c) return {0, ConvertStatus::NoValue};
    const int64_t from = std::llabs(fromIndex), to = std::llabs(toIndex);
    const int64_t size = static_cast<int64_t>(c->units.size());
    if (from >= size || to >= size) return {0, ConvertStatus::OutOfRange};
    result = c->units[from].factor / c->units[to].factor * value;
  }
  if (!std::isfinite(result)) return {0, ConvertStatus::Overflow};
  return {result, ConvertStatus::Ok};
}

ConverterOutput ConvertInput(std::string_view input, std::string_view category, int32_t fromIndex,
                             int32_t toIndex, int roundDigits) {
  static const std::string kInvalid = "Invalid Input!";
  static const std::string kOverflow = "Overflow!";
  if (input.empty()) return {};
  vb::NumberRead read = vb::ReadDouble(input);
  if (read.status == vb::NumberReadStatus::NotANumber) return {kInvalid, true};
  if (read.status == vb::NumberReadStatus::OutOfRange) return {kOverflow, true};
  ConvertResult r = ConvertUnits(read.value, category, fromIndex, toIndex);
  if (r.status == ConvertStatus::OutOfRange) return {kInvalid, true};
  if (r.status == ConvertStatus::Overflow) return {kOverflow, true};
  double result = r.status == ConvertStatus::NoValue ? 0 : r.value;
  if (roundDigits > 0 && roundDigits <= kMaxRoundDigits) {
    double scale = std::pow(10.0, roundDigits);
    double scaled = result * scale;
    // A result so large that scaling overflows has no digits left to round.
    if (std::isfinite(scaled)) result = std::nearbyint(scaled) / scale;
  }
  return {vb::DoubleToText(result), false};
}

std::string InitialInput(std::string_view displayText) {
  if (!vb::TextToDouble(displayText) || displayText == "0") return std::string(1, '1');
  return std::string(displayText);
}

}  // namespace mUnitConverter
