// The product's addresses on the web: its home page (Help > Home page, the tray's "Visit
// web site" and About), the skins page ("Get more skins" in the options window) and the
// support mail address (About). All live under one host name, given here only; it is a
// placeholder of the reserved example.org domain until the product has a site.
#pragma once

#include <string_view>

#include "Product.h"

namespace ProductSite {

#define ORVEL_PRODUCT_HOST ORVEL_PROGRAM_NAME ".example.org"
inline constexpr std::string_view kHomePage = "https://" ORVEL_PRODUCT_HOST "/";
inline constexpr std::string_view kSkinsPage = "https://" ORVEL_PRODUCT_HOST "/skins/";
inline constexpr std::string_view kSupportMail = "support@" ORVEL_PRODUCT_HOST;
#undef ORVEL_PRODUCT_HOST

}  // namespace ProductSite
