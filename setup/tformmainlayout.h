#pragma once

class TFormMain;

// Places the main form's controls at their pixel positions and gives them their looks and first
// values, filling the form's control pointers; the form wires their events itself.
void LayOutFormMain(TFormMain &form);
