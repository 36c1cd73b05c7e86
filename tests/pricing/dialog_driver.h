#pragma once
// Runs the modal dialogs of the pricing windows without a modal loop: each
// dialog is shown, handed to `drive`, and closed when `drive` left it open.
#include "form_helpers.h"

#include <QCoreApplication>
#include <QDialog>

#include <functional>

class DialogDriver {
public:
    explicit DialogDriver(std::function<void(QDialog &)> drive)
    {
        m_old = pricing_forms::SetDialogRunner([drive](QDialog &d) {
            d.show();
            QCoreApplication::processEvents();
            drive(d);
            if (d.isVisible()) d.close();
            return d.result();
        });
    }
    ~DialogDriver() { pricing_forms::SetDialogRunner(m_old); }
    DialogDriver(const DialogDriver &) = delete;
    DialogDriver &operator=(const DialogDriver &) = delete;

private:
    pricing_forms::DialogRunner m_old;
};
