#pragma once

// The start window (New Database, Open Database, Quit, the Help link) and
// the pieces only it draws: its help link, its picture and the program's icon.

#include "store/CardFile.h"
#include "windows/Prompts.h"

#include <QIcon>
#include <QLabel>
#include <QWidget>

#include <memory>
#include <vector>

namespace Ui {
class TMainForm;
}

namespace orvane {

struct FieldsSource;

/// The program's icon at every size it is drawn in.
QIcon applicationIcon();

/// A label drawn as a link: its text turned slightly, reporting the mouse
/// entering, leaving and clicking it.
class HelpLinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit HelpLinkLabel(QWidget* parent = nullptr);

    /// Counter-clockwise turn of the text, in degrees.
    static constexpr double kTurnDegrees = 1.6;

signals:
    void clicked();
    void entered();
    void left();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

/// A label showing a picture drawn at several sizes. It paints from a QIcon
/// so that on a scaled screen Qt draws the size that fills the label's
/// pixels, and it chooses again whenever the window moves to a screen of
/// another scale.
class PictureLabel : public QLabel {
    Q_OBJECT

public:
    explicit PictureLabel(QWidget* parent = nullptr);

    void setPicture(const QIcon& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon picture_;
};

/// The start window: New Database, Open Database, Quit and the help link.
class TMainForm : public QWidget {
    Q_OBJECT

public:
    explicit TMainForm(Prompts& prompts, QWidget* parent = nullptr);
    ~TMainForm() override;

    void DBnewButtonClick(QObject* sender);
    void DBopenButtonClick(QObject* sender);
    void AppQuitButtonClick(QObject* sender);
    void AppHelpLinkClick(QObject* sender);
    void AppHelpLinkEnter(QObject* sender);
    void AppHelpLinkLeave(QObject* sender);

    /// Runs the card editor on a card file while this window is hidden, and
    /// returns once it has closed. A file that cannot be loaded is reported
    /// and the editor never shows.
    void OpenEditor(QObject* sender, const QString& path);

    /// Both file dialogs offer card files first, then anything.
    static QString cardFileFilter();

private:
    /// Makes the card file with the text file's cards; false when it was not
    /// made and the user has been told why.
    bool createFromFile(const QString& path, const std::vector<FieldDef>& fields, const FieldsSource& source);

    std::unique_ptr<Ui::TMainForm> ui;
    Prompts& prompts_;
};

} // namespace orvane
