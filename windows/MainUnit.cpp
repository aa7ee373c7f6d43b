/*
 * Creates or opens a card file at the click of a button and hands its path to OpenEditor(), which
 * hides the window, runs the editor in its own event loop and then shows the window again or ends
 * the program. The file actions run inside guarded(), so a return in one of their lambdas leaves
 * only that lambda, and OpenEditor() reads from its result whether loading succeeded. An
 * accessibility factory, installed by the first window built, describes the window and its help
 * link to screen readers.
 */
#include "windows/MainUnit.h"

#include "ui_MainUnit.h"

#include "store/CardFile.h"
#include "store/FieldsFromText.h"
#include "windows/ButtonKeys.h"
#include "windows/ErrorGuard.h"
#include "windows/HelpPage.h"
#include "windows/ImportCommand.h"
#include "windows/Placement.h"
#include "windows/ProgressDialog.h"
#include "windows/dbeditor.h"
#include "windows/dbfieldcreator.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace orvane {

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/orvane-%1.png").arg(size), QSize(size, size));
    icon.addFile(QStringLiteral(":/icons/orvane.svg"));
    return icon;
}

PictureLabel::PictureLabel(QWidget* parent) : QLabel(parent) {}

void PictureLabel::setPicture(const QIcon& picture)
{
    picture_ = picture;
    // The plain pixmap still gives the label its size and tells screen
    // readers that it shows a picture.
    setPixmap(picture.pixmap(size()));
}

void PictureLabel::paintEvent(QPaintEvent* event)
{
    // Without a picture the label paints as a plain QLabel, so setting a null icon hands the
    // drawing back to it.
    if (picture_.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    picture_.paint(&painter, contentsRect(), alignment(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

HelpLinkLabel::HelpLinkLabel(QWidget* parent) : QLabel(parent)
{
    // Reached by the mouse only; the keyboard cycles through the three buttons.
    setFocusPolicy(Qt::NoFocus);
}

void HelpLinkLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    // Turn around the centre so the word stays inside its small box.
    const QPointF centre = QRectF(rect()).center();
    // The text is turned as if its centre were moved to the origin, rotated and moved back;
    // rotating alone would swing it about the top left corner. QPainter turns clockwise for
    // positive angles, hence the minus. In a box 100 pixels wide, 1.6 degrees lifts the right end
    // by about 1.4 pixels and lowers the left end by as much.
    painter.translate(centre);
    painter.rotate(-kTurnDegrees);
    painter.translate(-centre);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextDontClip, text());
}

void HelpLinkLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    emit entered();
}

void HelpLinkLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    emit left();
}

void HelpLinkLabel::mousePressEvent(QMouseEvent* event)
{
    // Each press rewrites the flag, so pressing the right button while the left is held cancels
    // the click: the left release then finds it false.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void HelpLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Like a button: a press dragged off the label before release is no click.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before clicked() is emitted, because a slot may open a message box with its own
    // event loop, and this label must not still count as pressed by then.
    pressed_ = false;
    event->accept();
    if (click)
        emit clicked();
}

QString TMainForm::cardFileFilter()
{
    return tr("Orvane (*.orvn *.orvane);;All Files (*)");
}

namespace {

// Drawn as a link and opened by a click, so screen readers should meet a
// link they can activate, not a piece of static text.
class HelpLinkAccessible : public QAccessibleWidget {
public:
    explicit HelpLinkAccessible(HelpLinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return label()->accessibleName().isEmpty() ? label()->text() : label()->accessibleName();
        case QAccessible::Description:
            return label()->accessibleDescription();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.linked = true;
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    // Calling the signal emits it, so a screen reader's press runs the same slot as a mouse click.
    // Actions other than press are ignored, and Qt drops the queued call if the label is destroyed
    // first.
    void doAction(const QString& action) override
    {
        // Queued, so the reader's request returns before the browser starts.
        if (action == pressAction())
            QMetaObject::invokeMethod(label(), &HelpLinkLabel::clicked, Qt::QueuedConnection);
    }

private:
    // The cast holds because the constructor takes nothing but a HelpLinkLabel.
    HelpLinkLabel* label() const { return static_cast<HelpLinkLabel*>(widget()); }
};

// A plain QWidget reads as a mere "filler" to screen readers; the start
// window is the program's main window and should be announced as one.
QAccessibleInterface* startWindowAccessible(const QString& className, QObject* object)
{
    // Null means "not mine" and lets Qt go on to its other factories and the base classes. The
    // names compared below come from the meta-object and include the namespace, so renaming a
    // class or moving it needs the same change here.
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("orvane::TMainForm"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    if (className == QLatin1String("orvane::HelpLinkLabel"))
        return new HelpLinkAccessible(static_cast<HelpLinkLabel*>(object));
    return nullptr;
}

} // namespace

// The prompts are kept by reference and must outlive the window.
TMainForm::TMainForm(Prompts& prompts, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TMainForm>()), prompts_(prompts)
{
    // A static initialiser runs once, so a second start window does not install the factory again.
    // It comes before setupUi() so that the first accessibility query for a child widget already
    // meets it.
    static const bool accessibleAsWindow = (QAccessible::installFactory(startWindowAccessible), true);
    Q_UNUSED(accessibleAsWindow);
    ui->setupUi(this);
    setWindowIcon(applicationIcon());
    // The start window's filing cabinet is the application icon.
    ui->AppImage->setPicture(applicationIcon());
    // A fixed dialog frame: nothing to maximise, only to minimise and close.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(450, 360);

    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    QFont header = ui->AppHeader->font();
    // A size in pixels does not follow the screen's font DPI as one in points would, so the
    // heading keeps its proportion to the fixed window.
    header.setPixelSize(43);
    ui->AppHeader->setFont(header);

    connect(ui->DBnewButton, &QPushButton::clicked, this, [this] { DBnewButtonClick(ui->DBnewButton); });
    connect(ui->DBopenButton, &QPushButton::clicked, this, [this] { DBopenButtonClick(ui->DBopenButton); });
    connect(ui->AppQuitButton, &QPushButton::clicked, this, [this] { AppQuitButtonClick(ui->AppQuitButton); });
    connect(ui->AppHelpLink, &HelpLinkLabel::clicked, this, [this] { AppHelpLinkClick(ui->AppHelpLink); });
    connect(ui->AppHelpLink, &HelpLinkLabel::entered, this, [this] { AppHelpLinkEnter(ui->AppHelpLink); });
    connect(ui->AppHelpLink, &HelpLinkLabel::left, this, [this] { AppHelpLinkLeave(ui->AppHelpLink); });

    pressFocusedButtonsOnEnter(*this);
    // Centring reads the window's size, so it has to come after setFixedSize().
    centreOnScreen(*this);
}

// Defined here, where Ui::TMainForm is complete; the header only declares it, and unique_ptr
// cannot delete an incomplete type.
TMainForm::~TMainForm() = default;

// Asks for the path, then the fields, and only then makes the file, so cancelling either dialog
// reaches neither createCardFile() nor createFromFile().
void TMainForm::DBnewButtonClick(QObject* sender)
{
    guarded(this, prompts_, [&] {
        FileDialogRequest request;
        request.filter = cardFileFilter();
        request.confirmOverwrite = true;
        request.folderMustExist = true;
        const QString path = prompts_.saveFile(this, request);
        if (path.isEmpty())
            return;

        int result = QDialog::Rejected;
        std::vector<FieldDef> fields;
        std::optional<FieldsSource> source;
        {
            // The results are copied out before the block ends and destroys the dialog, so it is
            // gone by the time the import or the editor runs.
            TFieldCreator creator(prompts_, this);
            result = creator.exec();
            fields = creator.fields();
            source = creator.source();
        }
        if (result != QDialog::Accepted) {
            prompts_.inform(this, tr("Create Database Alert"),
                            tr("Field creation was cancelled.\nThe database will not be created."));
            return;
        }
        if (fields.empty()) {
            prompts_.inform(this, tr("Create Database Alert"),
                            tr("There are no fields defined.\nThe database will not be created."));
            return;
        }
        // Without a text file to read, the card file is made from the fields alone. When
        // createFromFile() returns false the user already knows why, so no second message follows.
        if (!source)
            createCardFile(QFile::encodeName(path).toStdString(), fields);
        else if (!createFromFile(path, fields, *source))
            return;
        OpenEditor(sender, path);
    });
}

bool TMainForm::createFromFile(const QString& path, const std::vector<FieldDef>& fields, const FieldsSource& source)
{
    const QString caption = tr("Create Database Alert");
    const QString notCreated = tr("The database was not created.");
    // Cancelling arrives in two ways, as a Cancelled exception or as result.cancelled, and both
    // end at the message after the handlers. The progress dialog lives inside the try block, so it
    // is destroyed before a message opens.
    try {
        ProgressDialog progress(this, tr("New Database"), ProgressDialog::Count::Read);
        const ImportResult result =
            createCardFileFromText(QFile::encodeName(path).toStdString(), fields, source.cells, source.width,
                                   TextSample(QFile::encodeName(source.path).toStdString(), progress.listener()),
                                   source.options, progress.listener());
        if (!result.cancelled)
            return true;
    } catch (const Cancelled&) {
        // Cancelled while the file's beginning was read: nothing was made.
    } catch (const StoreError& e) {
        // Errors about the text file are explained here, with the note that no database was made;
        // the others are rethrown to the guarded() call in DBnewButtonClick().
        if (!ImportCommand::aboutTheFile(e.code()))
            throw;
        prompts_.inform(this, caption, failureText(e) + QLatin1Char('\n') + notCreated);
        return false;
    }
    prompts_.inform(this, caption, tr("The import was cancelled.") + QLatin1Char('\n') + notCreated);
    return false;
}

void TMainForm::DBopenButtonClick(QObject* sender)
{
    guarded(this, prompts_, [&] {
        FileDialogRequest request;
        request.filter = cardFileFilter();
        request.fileMustBeWritable = true;
        const QString path = prompts_.openFile(this, request);
        if (path.isEmpty())
            return;
        // Checked before the editor is built, so a file of another kind gets this message instead
        // of a loading error.
        if (!isCardFile(QFile::encodeName(path).toStdString())) {
            prompts_.inform(this, tr("Invalid Orvane Database"), tr("The database is not a valid Orvane database."));
            return;
        }
        OpenEditor(sender, path);
    });
}

void TMainForm::AppQuitButtonClick(QObject*)
{
    close();
}

void TMainForm::AppHelpLinkClick(QObject*)
{
    guarded(this, prompts_, [] { openHelpPage(); });
}

void TMainForm::AppHelpLinkEnter(QObject*)
{
    ui->AppHelpLink->setCursor(Qt::PointingHandCursor);
}

void TMainForm::AppHelpLinkLeave(QObject*)
{
    ui->AppHelpLink->unsetCursor();
}

void TMainForm::OpenEditor(QObject*, const QString& path)
{
    std::unique_ptr<TDBeditor> editor;
    // Loading happens while this window is still visible, so a failure leaves nothing to show
    // again. The pointer is declared outside the lambda because the editor must survive it to be
    // run below.
    const bool loaded = guarded(this, prompts_, [&] {
        editor = std::make_unique<TDBeditor>(path, prompts_, this);
        editor->LoadState();
    });
    if (!loaded)
        return;

    hide();
    editor->exec();
    // Read before reset() destroys the editor that holds the answer.
    const bool quit = editor->QuitOnClose();
    editor.reset();
    if (quit) {
        close();
        // Closing a hidden window is no "last window closed", so end the loop here.
        QCoreApplication::quit();
    } else {
        show();
    }
}

} // namespace orvane
