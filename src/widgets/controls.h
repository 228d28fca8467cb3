#pragma once

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <limits>
#include <vector>

// Controls carry the names they always had, so that tests and the colour pass find them.
namespace Controls {

// The gate, the entry dialog and the About box are plain windows with these flags, not QDialog:
// a QDialog closes itself on Escape, and in these windows Escape must do nothing, since none of
// their buttons is a cancel button. A fixed frame with a close box and no minimize or maximize.
inline constexpr Qt::WindowFlags DialogFlags = Qt::Dialog | Qt::CustomizeWindowHint
    | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

template <typename Control>
Control *placed(Control *control, const char *name, QRect geometry)
{
    control->setObjectName(QLatin1StringView(name));
    control->setGeometry(geometry);
    return control;
}

inline QLabel *label(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    return placed(new QLabel(text, parent), name, geometry);
}

// A text box that screen readers know by the text of its label.
inline QLineEdit *textBox(QWidget *parent, const char *name, const QString &accessibleName,
                          QRect geometry)
{
    QLineEdit *box = placed(new QLineEdit(parent), name, geometry);
    box->setAccessibleName(accessibleName);
    // The boxes have no length limit of their own; Qt's default would cut text at 32,767
    // characters without a word, also in a field the user never touched.
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

inline void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

// Centred over the window it belongs to, as far as the screen allows; on the screen when that one
// is not shown.
inline void centreOver(QWidget *window, const QWidget *owner)
{
    if (!owner || !owner->isVisible())
        return centreOnScreen(window);
    // A laid-out window has its size once its layout has been asked.
    if (window->layout())
        window->adjustSize();
    QRect placed(QPoint(), window->frameGeometry().size());
    placed.moveCenter(owner->frameGeometry().center());
    if (const QScreen *screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        placed.moveLeft(std::clamp(placed.left(), room.left(),
                                   std::max(room.left(), room.right() - placed.width() + 1)));
        placed.moveTop(std::clamp(placed.top(), room.top(),
                                  std::max(room.top(), room.bottom() - placed.height() + 1)));
    }
    window->move(placed.topLeft());
}

// Shows a window that is already open in front of the others, restored if it was minimized.
inline void bringForward(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

// The width a caption needs in its control: the text, and for a button the style's frame and air
// around it; 0 for a control whose caption wraps or is not plain text.
inline int captionWidth(const QWidget *control)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
        if (button->text().isEmpty())
            return 0;
        const QStyle *style = button->style();
        const int text
            = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(u'&'));
        // A check box or radio button has its indicator before the text; its size hint has it.
        if (!qobject_cast<const QPushButton *>(control))
            return button->sizeHint().width();
        // The style's own measure, less the least width it gives every button.
        return std::min(
            button->sizeHint().width(),
            text + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
    }
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->wordWrap() || label->text().isEmpty() || Qt::mightBeRichText(label->text())
            || label->text().contains(u'\n'))
            return 0;
        return label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin();
    }
    return 0;
}

// The windows placed in twips were drawn for their English captions. A translation's longer ones
// get room: the buttons of a row, left to right, grow to the left as far as their captions need,
// keeping the row's right edge; captions that fit leave every button where it is.
inline void fitButtonRow(std::initializer_list<QAbstractButton *> row)
{
    const std::vector<QAbstractButton *> buttons(row);
    std::vector<QRect> places;
    for (const QAbstractButton *button : buttons)
        places.push_back(button->geometry());
    for (size_t i = buttons.size(); i-- > 0;) {
        QRect &place = places[i];
        if (i + 1 < buttons.size()) {
            // The gap to the next button, as drawn, stays.
            const int gap = buttons[i + 1]->geometry().left() - place.right();
            place.moveRight(std::min(place.right(), places[i + 1].left() - gap));
        }
        place.setLeft(std::min(place.left(), place.right() + 1 - captionWidth(buttons[i])));
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(places[i]);
}

// The same for labels before their boxes: the labels all grow to the widest caption's need, and
// the boxes give up that room and keep their right edge.
inline void fitLabels(std::initializer_list<std::pair<QLabel *, QWidget *>> rows)
{
    int wider = 0;
    for (const auto &[label, box] : rows)
        wider = std::max(wider, captionWidth(label) - label->width());
    if (wider <= 0)
        return;
    for (const auto &[label, box] : rows) {
        label->resize(label->width() + wider, label->height());
        box->setGeometry(box->geometry().adjusted(wider, 0, 0, 0));
    }
}

// A push button of a laid-out window, known by its control name.
inline QPushButton *button(const QString &caption, const char *name)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(QLatin1StringView(name));
    return button;
}

// A window's buttons in a row at its lower right.
inline QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QWidget *button : buttons)
        row->addWidget(button);
    return row;
}

// The rule of the windows that exist at most once: one that is open is brought forward; otherwise
// create() makes and loads a new one (nullptr when there is nothing to show), which is then
// centred (over its owner when it has one, else on the screen), shown and kept in open.
template <typename Window, typename Create>
Window *showOnce(QPointer<Window> &open, Create create, const QWidget *owner = nullptr)
{
    if (open) {
        bringForward(open);
        return open;
    }
    Window *window = create();
    if (!window)
        return nullptr;
    open = window;
    if (owner)
        centreOver(window, owner);
    else
        centreOnScreen(window);
    window->show();
    return window;
}

} // namespace Controls
