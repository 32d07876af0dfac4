// The whole interface in English, French, German and Italian at 1440 x 900 and 1280 x 720,
// through the real main window under X: the start screen, every page and tool panel with each
// of its tabs, every panel the function search opens, and the editor's dialogs. Nothing may
// show less text than it holds (a label, button, tab, list entry's description or placeholder
// smaller than its text needs, or cut off by its parent), no
// panel may need a horizontal scroll bar, no icon may name a missing resource, Apply and Cancel
// look alike and lie wholly in sight. Each view is painted; screenshots of them are written
// only to a folder named by TESSALY_SCREENSHOTS.
// test-labels: gl slow
// test-parts: 4
// test-sources: ../../support/toolframeharness.cpp
#include "engine/engine.h"
#include "gui/shell/aboutdialog.h"
#include "gui/panels/decor/addtextpresetdialog.h"
#include "gui/panels/improvements/autowidget.h"
#include "gui/dialogs/batchloadingdialog.h"
#include "gui/dialogs/batchopendialog.h"
#include "gui/widgets/colordialog.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/tuning/debugwidget.h"
#include "gui/panels/composition/enterproportiondialog.h"
#include "gui/dialogs/enterstrdialog.h"
#include "render/cpu/cpurenderer.h"
#include "engine/document.h"
#include "gui/widgets/buttons.h"
#include "gui/panels/composition/fgextractwidget.h"
#include "gui/widgets/views.h"
#include "gui/dialogs/loadingdialog.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/panels/improvements/rawpresetwidget.h"
#include "gui/dialogs/resizedialog.h"
#include "gui/dialogs/savedialog.h"
#include "gui/shell/search/searchmap.h"
#include "gui/shell/search/searchwidget.h"
#include "gui/widgets/stylesheets.h"
#include "algorithms/facerecognize.h"
#include "settledmodal.h"
#include "testsupport.h"
#include "gui/dialogs/yesnodialog.h"
#include "online/feedbackdialog.h"
#include "online/socialdialog.h"
#include "online/socialpoll.h"
#include "online/updatewidget.h"
#include "tutorial/mediainfodialog.h"
#include "toolframeharness.h"
#include "../../scan/ferrowtesthost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedLayout>
#include <QStyleOptionFrame>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using ToolFrameHarness::Frame;

namespace {

// The size a tab asks for with its whole text (reached through a member pointer: no downcast).
struct TabBarSizes : QTabBar
{
    using QTabBar::tabSizeHint;
    using QTabBar::initStyleOption;
};

struct PushButtonOption : QPushButton
{
    using QPushButton::initStyleOption;
};

// The columns of a push button's icon and of its text as its style paints them (empty when
// it paints none): its paint with a clear icon, with and without its text, against its paint;
// the icon's own pixels are those its paint changes where the text leaves the button as bare.
QPair<QPair<int, int>, QPair<int, int>> iconAndTextColumns(const QPushButton *button)
{
    QStyleOptionButton option;
    (button->*(&PushButtonOption::initStyleOption))(&option);
    QPixmap clear(option.icon.actualSize(option.iconSize)); // the text's place depends on the icon's own size
    clear.fill(Qt::transparent);
    const auto paint = [button](QStyleOptionButton o) {
        QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        button->style()->drawControl(QStyle::CE_PushButton, &o, &painter, button);
        return image;
    };
    const QImage whole = paint(option);
    QStyleOptionButton textOnly = option;
    textOnly.icon = QIcon(clear);
    const QImage text = paint(textOnly);
    QStyleOptionButton none = textOnly;
    none.text.clear();
    const QImage bare = paint(none);
    // Where a differs from b, outside what the text alone changes when apart is given.
    const auto columns = [&text, &bare](const QImage &a, const QImage &b, bool apart) {
        int left = a.width(), right = -1;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y) && !(apart && text.pixel(x, y) != bare.pixel(x, y))) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        return qMakePair(left, right);
    };
    return qMakePair(columns(whole, text, true), columns(text, bare, false));
}

// The columns a tab paints as its style draws it in its place: wider than its place, it paints over its neighbour.
QPair<int, int> paintedColumns(const QTabBar *bar, int index)
{
    QStyleOptionTab option;
    (bar->*(&TabBarSizes::initStyleOption))(&option, index);
    const int margin = bar->width() + 200;
    QImage image(bar->width() + 2 * margin, bar->height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.translate(margin, 0);
        bar->style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, bar);
    }
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    }
    return right < 0 ? qMakePair(option.rect.left(), option.rect.right()) : qMakePair(left - margin, right - margin);
}

// Screenshots go to the folder named by TESSALY_SCREENSHOTS; without it none are written.
QString screenFolder()
{
    static const QString folder = [] {
        const QString named = qEnvironmentVariable("TESSALY_SCREENSHOTS");
        if (named.isEmpty())
            return QString();
        QDir().mkpath(named);
        return QDir(named).absolutePath();
    }();
    return folder;
}

// The resources that a style sheet names and that are not there.
QStringList missingSheetResources(const QString &sheet)
{
    QStringList missing;
    static const QRegularExpression url(QStringLiteral(R"(url\(\s*["']?(?:qrc)?(:/[^"')]+)["']?\s*\))"));
    for (auto m = url.globalMatch(sheet); m.hasNext();) {
        const QString path = m.next().captured(1);
        if (!QFile::exists(path))
            missing << path;
    }
    return missing;
}

// Where a widget sits, for the failure list: class and name of it and its named ancestors.
QString placeOf(const QWidget *w)
{
    QStringList parts;
    for (const QObject *o = w; o; o = o->parent())
        if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")))
            parts.prepend(o->objectName());
    return QLatin1String(w->metaObject()->className()) + QLatin1Char(' ') + parts.join(QLatin1Char('/'));
}

bool insideDeveloperPanel(const QWidget *w)
{
    for (const QObject *o = w; o; o = o->parent())
        if (qobject_cast<const DebugWidget *>(o))
            return true;
    return false;
}

// Whether the part of w that its ancestors show (up to its window, a scrolled viewport
// excepted) is all of it.
bool cutByParents(const QWidget *w)
{
    QRect r = w->rect();
    const QWidget *child = w;
    for (const QWidget *p = w->parentWidget(); p && !child->isWindow(); child = p, p = p->parentWidget()) {
        r.translate(child->pos());
        if (qobject_cast<const QAbstractScrollArea *>(p ? p->parentWidget() : nullptr)
            && static_cast<const QAbstractScrollArea *>(p->parentWidget())->viewport() == p)
            return false; // scrolled content may leave the viewport
        if (!p->rect().contains(r))
            return true;
    }
    return false;
}

QString shown(const QString &text) { return QString(text).remove(QLatin1Char('&')).replace(QLatin1Char('\n'), QLatin1Char(' ')); }

// Every visible text of root's tree that shows less than it holds, and every panel scroll box
// that needs a horizontal scroll bar.
QStringList clippedTexts(const QWidget *root)
{
    QStringList found;
    QList<const QWidget *> widgets{root};
    for (const QWidget *w : root->findChildren<QWidget *>())
        widgets << w;
    for (const QWidget *w : widgets) {
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0 || insideDeveloperPanel(w) || w->window() != root->window())
            continue;
        const QString place = placeOf(w);
        for (const QString &path : missingSheetResources(w->styleSheet()))
            found << QStringLiteral("%1: style names missing resource %2").arg(place, path);
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            if (!button->icon().isNull() && button->icon().pixmap(button->iconSize()).isNull())
                found << QStringLiteral("%1: icon draws nothing").arg(place);
        if (const auto *label = qobject_cast<const QLabel *>(w)) {
            if (label->text().trimmed().isEmpty() || (label->pixmap() && !label->pixmap()->isNull()) || label->movie())
                continue;
            const QString text = shown(label->text());
            if (label->wordWrap()) {
                const int need = label->heightForWidth(label->width());
                if (need > label->height() + 1)
                    found << QStringLiteral("%1 \"%2\": needs %3 px height, has %4").arg(place, text).arg(need).arg(label->height());
            } else {
                const QSize need = label->sizeHint();
                if (need.width() > label->width() || need.height() > label->height() + 2)
                    found << QStringLiteral("%1 \"%2\": needs %3 x %4, has %5 x %6")
                                 .arg(place, text)
                                 .arg(need.width())
                                 .arg(need.height())
                                 .arg(label->width())
                                 .arg(label->height());
            }
            if (cutByParents(label))
                found << QStringLiteral("%1 \"%2\": cut by its parent").arg(place, text);
        } else if (const auto *link = qobject_cast<const CommandLinkButton *>(w)) {
            // A list entry: its title and description inside the button.
            QImage scratch(1, 1, QImage::Format_ARGB32);
            QPainter painter(&scratch);
            const CommandLinkButton::Layout layout = link->textLayout(painter);
            const QRect inside = link->rect().adjusted(0, 0, -9, 0);
            for (const auto &part : {qMakePair(link->text(), layout.title), qMakePair(link->description(), layout.description)})
                if (!part.first.isEmpty() && !inside.contains(part.second))
                    found << QStringLiteral("%1 \"%2\": needs %3 x %4 at %5,%6, has %7 x %8")
                                 .arg(place, shown(part.first))
                                 .arg(part.second.width())
                                 .arg(part.second.height())
                                 .arg(part.second.x())
                                 .arg(part.second.y())
                                 .arg(link->width())
                                 .arg(link->height());
            if (cutByParents(link))
                found << QStringLiteral("%1 \"%2\": cut by its parent").arg(place, shown(link->text()));
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
            if (button->text().trimmed().isEmpty())
                continue;
            const QString text = shown(button->text());
            QSize need = button->sizeHint();
            QSize have = button->size();
            if (const auto *push = qobject_cast<const QPushButton *>(button)) {
                // A push button's style asks for more than its text needs: its text and icon against its contents.
                QStyleOptionButton option;
                option.initFrom(push);
                option.text = push->text();
                option.icon = push->icon();
                option.iconSize = push->iconSize();
                const QRect contents = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
                const QFontMetrics metrics = push->fontMetrics();
                need = QSize(metrics.horizontalAdvance(text) + (push->icon().isNull() ? 0 : push->iconSize().width() + 4),
                             metrics.height());
                have = contents.size();
                // The text as painted keeps clear of the icon.
                if (!push->icon().isNull()) {
                    const auto painted = iconAndTextColumns(push);
                    const QPair<int, int> icon = painted.first, words = painted.second;
                    if (icon.second >= 0 && words.second >= 0 && icon.first <= words.second && words.first <= icon.second)
                        found << QStringLiteral("%1 \"%2\": text at %3 to %4 runs into the icon at %5 to %6")
                                     .arg(place, text)
                                     .arg(words.first)
                                     .arg(words.second)
                                     .arg(icon.first)
                                     .arg(icon.second);
                }
            } else {
                // A check box or radio button: its width; its indicator may be taller than the box.
                need.setHeight(button->fontMetrics().height());
            }
            if (need.width() > have.width() || need.height() > have.height() + 2)
                found << QStringLiteral("%1 \"%2\": needs %3 x %4, has %5 x %6")
                             .arg(place, text)
                             .arg(need.width())
                             .arg(need.height())
                             .arg(have.width())
                             .arg(have.height());
            if (cutByParents(button))
                found << QStringLiteral("%1 \"%2\": cut by its parent").arg(place, text);
        } else if (const auto *bar = qobject_cast<const QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->isTabVisible(i))
                    continue;
                const QRect tab = bar->tabRect(i);
                const QSize need = (bar->*(&TabBarSizes::tabSizeHint))(i);
                const bool across = bar->shape() == QTabBar::RoundedWest || bar->shape() == QTabBar::RoundedEast
                                    || bar->shape() == QTabBar::TriangularWest || bar->shape() == QTabBar::TriangularEast;
                // The style sheet may bound a tab's size: its text (and the frame's 4 px a side) must still fit.
                const int textLength = bar->fontMetrics().horizontalAdvance(shown(bar->tabText(i))) + 8;
                const int needLength = qMax(across ? need.height() : need.width(), across ? 0 : textLength);
                const int length = across ? tab.height() : tab.width();
                const QRect visible = tab.intersected(bar->rect());
                if (needLength > length || visible != tab)
                    found << QStringLiteral("%1 tab \"%2\": needs %3 px, has %4 (%5 shown)")
                                 .arg(place, shown(bar->tabText(i)))
                                 .arg(needLength)
                                 .arg(length)
                                 .arg(across ? visible.height() : visible.width());
                if (!across) {
                    const QPair<int, int> painted = paintedColumns(bar, i);
                    if (painted.first < tab.left() || painted.second > tab.right())
                        found << QStringLiteral("%1 tab \"%2\": paints %3 to %4, over its place %5 to %6")
                                     .arg(place, shown(bar->tabText(i)))
                                     .arg(painted.first)
                                     .arg(painted.second)
                                     .arg(tab.left())
                                     .arg(tab.right());
                }
            }
            if (cutByParents(bar))
                found << QStringLiteral("%1: tab bar cut by its parent").arg(place);
        } else if (const auto *edit = qobject_cast<const QLineEdit *>(w)) {
            if (cutByParents(edit))
                found << QStringLiteral("%1: line edit cut by its parent").arg(place);
            if (!edit->text().isEmpty() || edit->placeholderText().isEmpty())
                continue;
            QStyleOptionFrame option;
            option.initFrom(edit);
            option.rect = edit->rect();
            option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
            option.midLineWidth = 0;
            option.state |= QStyle::State_Sunken;
            option.features = QStyleOptionFrame::None;
            QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
            contents = contents.marginsRemoved(edit->textMargins());
            const QFontMetrics metrics = edit->fontMetrics();
            // The line edit keeps 1 px above and below and 2 px at the sides of its contents.
            const int needWidth = metrics.horizontalAdvance(edit->placeholderText()) + 4;
            const int needHeight = metrics.height() + 2;
            if (needWidth > contents.width() || needHeight > contents.height() + 2)
                found << QStringLiteral("%1 placeholder \"%2\": needs %3 x %4, has %5 x %6")
                             .arg(place, edit->placeholderText())
                             .arg(needWidth)
                             .arg(needHeight)
                             .arg(contents.width())
                             .arg(contents.height());
        } else if (const auto *scroll = qobject_cast<const QScrollArea *>(w)) {
            if (scroll->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOn && scroll->horizontalScrollBar()->maximum() > 0
                && scroll->widget() && scroll->widget()->isVisible())
                found << QStringLiteral("%1: needs a horizontal scroll bar (%2 px more)")
                             .arg(place)
                             .arg(scroll->horizontalScrollBar()->maximum());
        }
    }
    return found;
}

} // namespace

class TestInterfaceFit : public QObject
{
    Q_OBJECT
    QStringList m_failures;
    QSet<QString> m_seen;
    QString m_prefix;
    int m_shots = 0;
    QTemporaryDir m_sane;

    void check(const QWidget *root, const QString &where)
    {
        QApplication::processEvents();
        for (const QString &line : clippedTexts(root))
            if (!m_seen.contains(line)) {
                m_seen.insert(line);
                m_failures << line + QStringLiteral("   [") + where + QLatin1Char(']');
            }
    }

    void shoot(QWidget *widget, const QString &name)
    {
        QString file = name;
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
        // Grabbing paints the widget, which the checks need; the picture is kept only on request.
        const QPixmap shot = widget->grab();
        if (!screenFolder().isEmpty() && shot.save(m_prefix + file + QStringLiteral(".png")))
            ++m_shots;
    }

    // Checked as drawn: painting the window polishes what has not been shown yet.
    void look(QWidget *root, const QString &where)
    {
        QApplication::processEvents();
        shoot(root, where);
        check(root, where);
    }

    // Each tab of each visible tab widget of root, checked and shot.
    void lookAtTabs(QWidget *window, QWidget *root, const QString &where)
    {
        for (QTabWidget *tabs : root->findChildren<QTabWidget *>()) {
            if (!tabs->isVisible() || insideDeveloperPanel(tabs))
                continue;
            const int first = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == first || !tabs->isTabEnabled(i) || !tabs->tabBar()->isTabVisible(i))
                    continue;
                tabs->setCurrentIndex(i);
                look(window, where + QLatin1Char('-') + tabs->objectName() + QString::number(i));
            }
            tabs->setCurrentIndex(first);
        }
    }

    // Background removal through its three steps (an object and a background stroke lead from
    // the first to the second) and its background catalogue.
    void lookAtBackgroundRemoval(Frame &frame, MainWindow *window, FgExtractWidget *panel, const QString &where, const QSize &photoSize)
    {
        // Entered as its command enters it: the tool prepares its stroke layers.
        auto *tools = qobject_cast<CompositionWidget *>(window->toolPanel(PanelRow::Composition));
        QVERIFY(tools);
        emit tools->fgExtractButtonClicked();
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        checkApplyCancel(panel, where);
        look(window, where);
        const Document *doc = frame.document();
        // The tool works over the CPU view.
        QWidget *view = window->cpuRenderer;
        const auto at = [&](double x, double y) {
            return ToolFrameHarness::widgetPoint(doc, QPointF(x * photoSize.width(), y * photoSize.height()), view);
        };
        view->update();
        QApplication::processEvents();
        QTest::qWait(50);
        ToolFrameHarness::drag(view, ToolFrameHarness::line(at(0.4, 0.5), at(0.6, 0.5), 8));
        panel->form().s1BgRadioButton->click();
        ToolFrameHarness::drag(view, ToolFrameHarness::line(at(0.05, 0.05), at(0.95, 0.05), 8));
        // Both strokes drawn, or Next would ask for them in a dialog of its own.
        FgExtractPreset drawn = doc->preset.fgExtractPreset;
        if (drawn.lines.isNull())
            drawn.unpackImages();
        const QImage lines = drawn.lines.convertToFormat(QImage::Format_ARGB32);
        bool object = false, background = false;
        for (int y = 0; y < lines.height(); ++y)
            for (int x = 0; x < lines.width(); ++x) {
                object = object || qGreen(lines.pixel(x, y)) > 200;
                background = background || qRed(lines.pixel(x, y)) > 200;
            }
        QVERIFY(object && background);
        panel->form().nextButton->click();
        QCOMPARE(panel->currentStep(), 1);
        checkApplyCancel(panel, where + QStringLiteral("-step2"));
        look(window, where + QStringLiteral("-step2"));
        panel->form().nextButton->click();
        QCOMPARE(panel->currentStep(), 2);
        checkApplyCancel(panel, where + QStringLiteral("-step3"));
        look(window, where + QStringLiteral("-step3"));
        panel->form().imageButton->click();
        // The catalogue is loaded once for the whole run.
        QTRY_VERIFY(Engine::instance()->backgroundsDone);
        look(window, where + QStringLiteral("-backgrounds"));
        panel->form().cancelImgButton->click();
    }

    // Apply and Cancel look alike on every panel: full height, and one as wide as the other.
    void checkApplyCancel(const ToolPanel *panel, const QString &where)
    {
        const auto *apply = panel->findChild<QPushButton *>(QStringLiteral("completeButton"));
        if (!apply) // a panel of steps: its Next, Apply on the last one
            apply = panel->findChild<QPushButton *>(QStringLiteral("nextButton"));
        const auto *cancel = panel->findChild<QPushButton *>(QStringLiteral("cancelButton"));
        if (apply && cancel && apply->isVisible() && cancel->isVisible()
            && (apply->height() < 37 || cancel->height() < 37 || qAbs(apply->width() - cancel->width()) > 2))
            m_failures << QStringLiteral("%1: Apply %2 x %3 and Cancel %4 x %5")
                              .arg(where)
                              .arg(apply->width())
                              .arg(apply->height())
                              .arg(cancel->width())
                              .arg(cancel->height());
        // Both in sight without scrolling: not below the window's edge nor out of a scrolled view.
        QApplication::processEvents();
        for (const QPushButton *button : {apply, cancel}) {
            if (!button || !button->isVisible())
                continue;
            const QRect seen = button->visibleRegion().boundingRect();
            const QRect inWindow(button->mapTo(button->window(), QPoint(0, 0)), button->size());
            if (seen != button->rect() || !button->window()->rect().contains(inWindow))
                m_failures << QStringLiteral("%1: %2 \"%3\" shows %4 x %5 of %6 x %7")
                                  .arg(where, button->objectName(), shown(button->text()))
                                  .arg(seen.width())
                                  .arg(seen.height())
                                  .arg(button->width())
                                  .arg(button->height());
        }
    }

    // Every panel the function search opens, as it opens it: the first phrase of each tool.
    void lookAtSearchPanels(MainWindow *window)
    {
        SearchWidget *search = window->searchWidget;
        QVERIFY(search);
        QFile file(SearchMap::filePath(Engine::languageCode()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVector<SearchMap::Entry> entries;
        QCOMPARE(SearchMap::parse(file.readAll(), entries), SearchMap::Result::Ok);
        // The face tools first, on the photo's faces as found at opening: a tool that bakes
        // the edits into the photo leaves them to be found again.
        std::stable_partition(entries.begin(), entries.end(), [](const SearchMap::Entry &entry) {
            const int mode = SearchMap::keys()[entry.key].mode;
            return mode == 22 || mode == 17;
        });
        // A tool that opens a box of its own (no face found, a question) is answered at once.
        QStringList warnings;
        MainWindow::setWarningRunner([&warnings](QWidget *, const QString &, const QString &text) { warnings << text; });
        QTimer answer;
        answer.setInterval(100);
        SettledModal settled;
        connect(&answer, &QTimer::timeout, this, [window, &settled] {
            QWidget *modal = settled.take();
            if (!modal || modal == window)
                return;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        answer.start();
        QSet<int> modes;
        int opened = 0;
        for (const SearchMap::Entry &entry : qAsConst(entries)) {
            const SearchMap::Key &key = SearchMap::keys()[entry.key];
            // Resize and save opens the save dialog, seen with the dialogs.
            if (key.mode == SearchMap::ResizeAndSave || modes.contains(key.mode) || !window->toolAvailable(key.mode))
                continue;
            modes.insert(key.mode);
            QVERIFY(window->closeCurrMode(false));
            qInfo() << "search" << entry.phrase;
            search->activated(entry.phrase);
            QTest::qWait(20);
            QWidget *page = window->controlLayout->currentWidget();
            const QString where = QStringLiteral("search-") + entry.phrase;
            if (key.mode == 22 || key.mode == 17)
                QVERIFY2(Engine::instance()->mode() == key.mode, qPrintable(where + QStringLiteral(" opened no face panel")));
            if (auto *panel = qobject_cast<ToolPanel *>(page))
                checkApplyCancel(panel, where);
            look(window, where);
            lookAtTabs(window, page, where);
            ++opened;
        }
        answer.stop();
        MainWindow::setWarningRunner(nullptr);
        QVERIFY(window->closeCurrMode(false));
        QVERIFY2(opened >= 20, qPrintable(QString::number(opened)));
    }

    // The row's language in force and the findings of earlier rows cleared.
    void startRow(const QString &language, const QSize &size)
    {
        QSettings().setValue(QStringLiteral("lang"), language);
        Engine::instance()->loadTranslators();
        QCOMPARE(Engine::languageCode(), language);
        m_failures.clear();
        m_seen.clear();
        m_prefix = screenFolder() + QStringLiteral("/%1-%2x%3-").arg(language).arg(size.width()).arg(size.height());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_sane.isValid());
        QVERIFY(FerrowTestHost::useTestBackend(m_sane.path(), m_sane.path()));
        // The program's look at start: its fonts at 12 px and its first style with that style's sheet.
        Engine::loadFonts();
        QFont font = QApplication::font();
        font.setPixelSize(12);
        QApplication::setFont(font);
        loadStyleSheets();
        QVERIFY(!styleSheetMap.isEmpty());
        applyStyleSheetEntry(styleSheetMap.firstKey());
        Engine::instance()->faceRecognize->startLoader(); // the face tools find the faces as at start
    }

    void everythingFits_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const char *language : {"en", "fr", "de", "it"})
            for (const QSize size : {QSize(1440, 900), QSize(1280, 720)})
                QTest::newRow(QStringLiteral("%1 %2x%3").arg(QLatin1String(language)).arg(size.width()).arg(size.height()).toLatin1())
                    << QString::fromLatin1(language) << size;
    }

    void everythingFits()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        startRow(language, size);
        if (QTest::currentTestFailed())
            return;

        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        window->resize(size);
        QTest::qWait(50);
        QCOMPARE(window->size(), size);
        look(window, QStringLiteral("start"));

        const QSize photo(1200, 800);
        QVERIFY(frame.openPhoto(photo));
        int count = 0;
        const ToolRoute *routes = toolRoutes(&count);
        for (int i = 0; i < count; ++i) {
            const ToolRoute &route = routes[i];
            ToolPanel *panel = window->toolPanel(route.panel);
            if (!panel)
                continue;
            QVERIFY(window->closeCurrMode(false));
            const QString where = QLatin1String(panelRowName(route.panel));
            if (auto *fg = qobject_cast<FgExtractWidget *>(panel)) {
                lookAtBackgroundRemoval(frame, window, fg, where, photo);
                continue;
            }
            window->enterTool(route.mode);
            QTest::qWait(20);
            if (window->controlLayout->currentWidget() != panel)
                continue;
            checkApplyCancel(panel, where);
            look(window, where);
            lookAtTabs(window, panel, where);
        }
        QVERIFY(window->closeCurrMode(false));

        // The editor's dialogs, made as their commands make them.
        const QList<std::function<QWidget *()>> dialogs{
            [&] { return new AboutDialog(window); },        [&] { return new ResizeDialog(window); },
            [&] { return new SaveDialog(window); },         [&] { return new ColorDialog(window); },
            [&] { return new PreferencesWidget(window); },  [&] { return new YesNoDialog(window); },
            [&] { return new BatchOpenDialog(window); },    [&] { return new EnterStrDialog(window); },
            [&] { return new AddTextPresetDialog(window); }, [&] { return new EnterProportionDialog(window); },
            [&] { return new RawPresetWidget(window); },    [&] { return new FeedbackDialog(window); },
            [&] { return new SocialDialog(window); },       [&] { return new SocialPoll(window); },
            [&] { return new AutoWidget(window); },         [&] { return new LoadingDialog(window); },
            [&] { return new BatchLoadingDialog(window); }, [&] { return new MediaInfoDialog(window); },
            [&] { return new UpdateWidget(window); },
        };
        for (const auto &make : dialogs) {
            std::unique_ptr<QWidget> dialog(make());
            dialog->show();
            // Some show only after a delay of their own or when there is something to say.
            if (!QTest::qWaitForWindowExposed(dialog.get(), 500))
                continue;
            const QString where = QLatin1String(dialog->metaObject()->className());
            look(dialog.get(), where);
            lookAtTabs(dialog.get(), dialog.get(), where);
            dialog->hide();
        }
        // The scan dialog as File > Scan opens it, with SANE's test scanner found; and any box it
        // raises over itself.
        QStringList scanWindows;
        QTimer answer;
        answer.setInterval(100);
        connect(&answer, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == window)
                return;
            answer.stop();
            QTest::qWait(1500); // the device search fills the dialog's lists
            const QString where = QStringLiteral("scan-") + QLatin1String(modal->metaObject()->className());
            scanWindows << where;
            look(modal, where);
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            answer.start();
        });
        answer.start();
        window->form()->actionScan->trigger();
        answer.stop();
        QVERIFY2(!scanWindows.isEmpty(), "File > Scan showed no dialog");
        if (!screenFolder().isEmpty())
            qInfo("%d screenshots in %s", m_shots, qPrintable(screenFolder()));
        for (const QString &line : qAsConst(m_failures))
            qWarning("clipped: %s", qPrintable(line));
        QVERIFY2(m_failures.isEmpty(), qPrintable(QStringLiteral("%1 problems found").arg(m_failures.size())));
    }

    // The panels as the function search opens them (some are reached no other way).
    void searchPanelsFit_data() { everythingFits_data(); }

    void searchPanelsFit()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        startRow(language, size);
        if (QTest::currentTestFailed())
            return;

        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        window->resize(size);
        QTest::qWait(50);
        QCOMPARE(window->size(), size);
        // A shipped photo with a face: the face tools open their own panels.
        window->openImageAction(TestSupport::fixture(QStringLiteral("skimage/astronaut.png")), false);
        Document *doc = frame.document();
        QVERIFY(doc);
        QTRY_COMPARE_WITH_TIMEOUT(doc->preset.glamourPresets.size(), 1, 30000);
        lookAtSearchPanels(window);
        for (const QString &line : qAsConst(m_failures))
            qWarning("clipped: %s", qPrintable(line));
        QVERIFY2(m_failures.isEmpty(), qPrintable(QStringLiteral("%1 problems found").arg(m_failures.size())));
    }

    void cleanupTestCase()
    {
        QSettings().remove(QStringLiteral("lang"));
        Engine::instance()->loadTranslators();
    }
};

QTEST_MAIN(TestInterfaceFit)
#include "tst_interfacefit.moc"
