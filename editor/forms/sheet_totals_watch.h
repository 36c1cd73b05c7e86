#pragma once
// Whether a sheet's rows may differ from those its totals were last worked
// out from: any row its dataset shows changed, added, removed or read again
// since then counts. Closing a sheet with nothing changed then sends up the
// totals it has instead of working every row out again, which on a long
// sheet costs as much as opening it.

class Dataset;
class QObject;

class SheetTotalsWatch {
public:
    // Watches `rows` for as long as `owner` lives.
    SheetTotalsWatch(Dataset &rows, QObject *owner);
    SheetTotalsWatch(const SheetTotalsWatch &) = delete;
    SheetTotalsWatch &operator=(const SheetTotalsWatch &) = delete;

    // The totals were just worked out from the rows as they stand.
    void current() { stale_ = false; }
    bool stale() const { return stale_; }

private:
    bool stale_ = true;
};
