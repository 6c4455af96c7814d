#pragma once

namespace kvx {

// Registers (once) the accessibility interfaces of SpinButton: the control itself, with
// increase/decrease actions and the owner's accessible name, and its two halves as
// "Increase" and "Decrease" buttons that assistive technology can press.
void installSpinButtonAccessibility();

}  // namespace kvx
