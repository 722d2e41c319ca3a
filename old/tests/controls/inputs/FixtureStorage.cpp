/*
 * Gives the fixture's shared static members their single definition and initial values.
 */
#include "InputsFixture.h"

namespace inputs_test {
skin_test::TempFolder* InputsFixture::folder_ = nullptr;
bool InputsFixture::unpacked_ = false;
}  // namespace inputs_test
