#include "services/mSkinModule.h"

#include "runtime/NumberText.h"

namespace mSkinModule {

std::string g_CurrentCursor;

// The lenient number rule is the runtime's; the program reads every settings, skin and
// language number through it.
std::optional<double> ReadLeadingNumber(std::string_view text) { return vb::LeadingNumber(text); }

int32_t StringToLong(std::string_view text) { return vb::LeadingWholeNumber(text); }

}  // namespace mSkinModule
