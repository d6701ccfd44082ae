#pragma once

/// The wait cursor for as long as a step of a screen reads or writes the ledger; restored however
/// the step ends. A box that waits for the user shows the arrow instead (ArrowCursorDialogs).
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
