#pragma once
// The busy cursor for the time of a long operation: shown while the object lives, so every way
// out of the operation gives the normal cursor back.

#include <QCursor>
#include <QGuiApplication>

namespace kor::app {

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace kor::app
