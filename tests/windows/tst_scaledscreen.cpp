// The windows on a screen scaled to 200 %: every picture must be drawn from
// its twice-as-large file, pixel for pixel, not enlarged from the small one.
#include "store/CardFile.h"
#include "support/FindChild.h"
#include "support/TestPrompts.h"
#include "windows/MainUnit.h"
#include "windows/dbeditor.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <optional>

using orvane::TDBeditor;
using orvane::TMainForm;
using orvane::test::TestPrompts;
using orvane::test::child;

namespace {

constexpr qreal kScale = 2.0;

/// Where in `shot` the opaque pixels of `picture` all appear unchanged, or
/// nothing. Edge pixels that are partly transparent blend with whatever lies
/// below them, so only the opaque ones must match.
std::optional<QPoint> findPicture(const QImage& shot, const QImage& picture)
{
    const QImage s = shot.convertToFormat(QImage::Format_ARGB32);
    const QImage p = picture.convertToFormat(QImage::Format_ARGB32);
    QList<QPoint> opaque;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (qAlpha(p.pixel(x, y)) == 255)
                opaque << QPoint(x, y);
    for (int top = 0; top + p.height() <= s.height(); ++top)
        for (int left = 0; left + p.width() <= s.width(); ++left) {
            const bool all = std::all_of(opaque.cbegin(), opaque.cend(), [&](QPoint at) {
                return s.pixel(left + at.x(), top + at.y()) == p.pixel(at.x(), at.y());
            });
            if (all)
                return QPoint(left, top);
        }
    return std::nullopt;
}

} // namespace

class TestScaledScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void editorButtonsShowTheLargePictures_data();
    void editorButtonsShowTheLargePictures();
    void startWindowShowsTheLargeCabinet();
    void largePicturesAreTwiceTheSmallOnes();
    void noPictureIsStoredTwice();
};

void TestScaledScreen::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), kScale);
}

void TestScaledScreen::editorButtonsShowTheLargePictures_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("picture");
    QTest::newRow("Add") << "CardBtnAdd"
                         << "add";
    QTest::newRow("Delete") << "CardBtnDelete"
                            << "delete";
    QTest::newRow("Copy") << "CardBtnCopy"
                          << "copy";
    QTest::newRow("First") << "CardBtnFirst"
                           << "first";
    QTest::newRow("Prev") << "CardBtnPrev"
                          << "prev";
    QTest::newRow("Next") << "CardBtnNext"
                          << "next";
    QTest::newRow("Last") << "CardBtnLast"
                          << "last";
}

void TestScaledScreen::editorButtonsShowTheLargePictures()
{
    QFETCH(QString, button);
    QFETCH(QString, picture);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cards.orvn"));
    orvane::createCardFile(path.toStdString(), {{"Name", orvane::FieldType::Text}});
    TestPrompts prompts;
    TDBeditor editor(path, prompts, nullptr);
    editor.LoadState();
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    auto* control = child<QPushButton>(editor, qPrintable(button));
    const QImage shot = control->grab().toImage();
    QCOMPARE(shot.devicePixelRatio(), kScale);
    const QImage large(QStringLiteral(":/images/%1@2x.png").arg(picture));
    QVERIFY2(!large.isNull(), qPrintable(picture + QStringLiteral("@2x.png is missing")));
    QVERIFY2(findPicture(shot, large), qPrintable(button + QStringLiteral(" does not show its large picture")));
}

void TestScaledScreen::startWindowShowsTheLargeCabinet()
{
    TestPrompts prompts;
    TMainForm form(prompts);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    auto* image = child<QLabel>(form, "AppImage");
    QCOMPARE(image->size(), QSize(128, 128));
    const QImage shot = image->grab().toImage();
    QCOMPARE(shot.size(), QSize(256, 256));
    const QImage large(QStringLiteral(":/icons/orvane-256.png"));
    QVERIFY2(!large.isNull(), "orvane-256.png is missing");
    const auto at = findPicture(shot, large);
    QVERIFY2(at, "the start window does not show the large cabinet");
    QCOMPARE(*at, QPoint(0, 0));
}

// Qt lays the large picture over the small one's place, so a large file of
// any other size would be squeezed or cut.
void TestScaledScreen::largePicturesAreTwiceTheSmallOnes()
{
    QList<QPair<QString, QString>> pairs = {{":/icons/orvane-128.png", ":/icons/orvane-256.png"}};
    for (const char* name : {"add", "delete", "copy", "first", "prev", "next", "last"})
        pairs.append({QStringLiteral(":/images/%1.png").arg(QLatin1String(name)),
                      QStringLiteral(":/images/%1@2x.png").arg(QLatin1String(name))});
    for (const auto& [smallName, largeName] : pairs) {
        const QImage small(smallName);
        const QImage large(largeName);
        QVERIFY2(!small.isNull() && !large.isNull(), qPrintable(largeName));
        QCOMPARE(large.size(), small.size() * 2);
        QVERIFY2(large.hasAlphaChannel(), qPrintable(largeName));
    }
}

// A picture stored twice is built into the program twice, and the two
// copies can drift apart when only one is redrawn.
void TestScaledScreen::noPictureIsStoredTwice()
{
    QHash<QByteArray, QString> seen;
    for (const char* folder : {":/images", ":/icons"}) {
        QDirIterator files(QLatin1String(folder), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString name = files.next();
            QFile file(name);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            const QByteArray digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
            QVERIFY2(!seen.contains(digest),
                     qPrintable(name + QStringLiteral(" is the same as ") + seen.value(digest)));
            seen.insert(digest, name);
        }
    }
    QVERIFY(seen.size() > 10);
}

// The scale must be set before the application starts, so this test brings
// its own main.
int main(int argc, char* argv[])
{
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));
    QApplication application(argc, argv);
    TestScaledScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaledscreen.moc"
