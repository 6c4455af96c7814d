#pragma once
// FeatureWindow: the former name of FakeLineRig (support/fake_line_rig.h), kept
// for the tests that still include it.

#include "support/fake_line_rig.h"

namespace kvx::test {

using FeatureWindow = FakeLineRig;

}  // namespace kvx::test
