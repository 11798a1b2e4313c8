/*
 * A small titled window that tells the user to wait. The start-up kind shows the program title and
 * version between two 48-pixel icons, with the wait text in its title bar. The processing kind
 * shows only the wait text. showNow makes the window visible at once, before the caller goes on
 * with work that blocks the event loop.
 */
#include "app/main/wait_window.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

#include "app/common/icons.h"
#include "app/common/product.h"
#include "text/catalogue.h"

namespace kor::app {

TfrmWait::TfrmWait(Kind kind, QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint) {
    const QString title = QString::fromLatin1(kApplicationTitle);
    const QString wait = QString::fromStdString(kor::text::Text("msgWait_20"));
    auto* layout = new QHBoxLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("labWait"));
    QFont font = label_->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    label_->setFont(font);
    if (kind == Kind::StartUp) {
        setObjectName(QStringLiteral("frmWaitStartUp"));
        // Fifteen spaces separate the program title from the wait text in the title bar.
        setWindowTitle(title + QString(15, QLatin1Char(' ')) + wait);
        label_->setText(title + QStringLiteral("  ") + QString::fromLatin1(kVersionText));
        auto picture = [this](const QIcon& icon) {
            auto* p = new QLabel(this);
            p->setPixmap(icon.pixmap(48, 48));
            return p;
        };
        layout->addWidget(picture(commandIcon(QStringLiteral("kor-software"))));
        layout->addWidget(label_, 1);
        layout->addWidget(picture(commandIcon(QStringLiteral("instrument_data"))));
    } else {
        setObjectName(QStringLiteral("frmWaitProcessing"));
        setWindowTitle(title);
        label_->setText(wait);
        layout->addWidget(label_, 1);
    }
    label_->setAlignment(Qt::AlignCenter);
    layout->setContentsMargins(24, 18, 24, 18);
}

void TfrmWait::showNow() {
    show();
    raise();
    // Without this step the window would not paint until the event loop next ran. User input stays
    // queued, so clicks and keys cannot start other commands while the work runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace kor::app
