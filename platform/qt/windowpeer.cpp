// Qt's side of windowpeer.h: each control's window is a QWidget, the window
// system is the QApplication.
#include "platform/core/windowpeer.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "platform/core/files.h"
#include "platform/core/nativename.h"
#include "platform/core/paths.h"
#include "platform/qt/winapi.h"

namespace {

// --- Peers --------------------------------------------------------------------

// A window's widget. The peer watches it (and its viewport, where item views
// get their mouse and drag events) for the messages posted to the window and
// for the drags that the shell takes; Qt's other events stay with Qt.
class TQtPeer : public QObject, public TWindowPeer {
public:
    explicit TQtPeer(TWindowEvents &Events) : FEvents(Events) {}
    TQtPeer(const TQtPeer &) = delete;
    TQtPeer &operator=(const TQtPeer &) = delete;

    QWidget *Widget() const { return FWidget; }

    void Create(TWindowPeer *Parent, const TPeerParams &Params) override
    {
        QWidget *parent = Parent ? static_cast<TQtPeer *>(Parent)->FWidget : nullptr;
        std::unique_ptr<QWidget> widget(MakeWidget(parent, Params));
        widget->setEnabled(Params.Enabled);
        widget->setFont(QtFont(*Params.Font));
        if (parent) {
            const TBounds &bounds = Params.Bounds;
            widget->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
            widget->show();
        }
        FHandle = RegisterWindow(widget.get());
        FWidget = widget.release();
        FWidget->installEventFilter(this);
        if (QWidget *client = WindowClientWidget(FHandle); client != FWidget)
            client->installEventFilter(this);
        TMessage message{WM_CREATE, 0, 0, 0};
        FEvents.Message(message);
    }

    HWND Handle() const override { return FHandle; }

    void Destroy() override
    {
        TMessage message{WM_DESTROY, 0, 0, 0};
        FEvents.Message(message);
        // No more Qt events for the control, not even those of the widget's own
        // destruction.
        QWidget *widget = std::exchange(FWidget, nullptr);
        widget->removeEventFilter(this);
        WindowClientWidget(FHandle)->removeEventFilter(this);
        QObject::disconnect(widget, nullptr, this, nullptr);
        UnregisterWindow(std::exchange(FHandle, nullptr));
        delete widget;
    }

    // Qt's events are no messages: none comes back to hand to it.
    void DefaultHandler(TMessage &) override {}

    void SetBounds(const TBounds &Bounds) override
    {
        FWidget->setGeometry(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height);
    }
    void SetEnabled(bool Enabled) override { FWidget->setEnabled(Enabled); }
    void SetFont(const TFont &Font) override { FWidget->setFont(QtFont(Font)); }
    void SetText(const String &) override {}
    bool Focused() const override
    {
        return FWidget->hasFocus() || FWidget->isAncestorOf(QApplication::focusWidget());
    }
    bool TakesFocus() const override { return FWidget->focusPolicy() & Qt::TabFocus; }
    void SetFocus() override { FWidget->setFocus(); }

protected:
    virtual QWidget *MakeWidget(QWidget *Parent, const TPeerParams &Params) = 0;

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        TMessage message;
        if (TakePostedMessage(Event, message)) {
            FEvents.Message(message);
            return true;
        }
        return ShellDragEvent(FHandle, Watched, Event);
    }

    TWindowEvents &FEvents;

private:
    QWidget *FWidget = nullptr;
    HWND FHandle = nullptr;
};

class TPlainPeer : public TQtPeer {
public:
    using TQtPeer::TQtPeer;

protected:
    QWidget *MakeWidget(QWidget *Parent, const TPeerParams &) override
    {
        return new QWidget(Parent);
    }
};

// Enter and the keypad's Enter click a focused button, as Space does.
class TPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            click();
        else
            QPushButton::keyPressEvent(event);
    }
};

class TButtonPeer : public TQtPeer {
public:
    using TQtPeer::TQtPeer;

    void SetText(const String &Text) override
    {
        static_cast<QAbstractButton *>(Widget())->setText(QtString(Text));
    }

protected:
    QWidget *MakeWidget(QWidget *Parent, const TPeerParams &Params) override
    {
        auto *button = new TPushButton(QtString(Params.Text), Parent);
        button->setAutoDefault(false);
        button->setDefault(false);
        QObject::connect(button, &QPushButton::clicked, this, [this] { FEvents.Clicked(); });
        return button;
    }
};

class TCheckBoxPeer : public TButtonPeer {
public:
    using TButtonPeer::TButtonPeer;

    void SetChecked(bool Checked) override
    {
        static_cast<QCheckBox *>(Widget())->setChecked(Checked);
    }

protected:
    QWidget *MakeWidget(QWidget *Parent, const TPeerParams &Params) override
    {
        auto *box = new QCheckBox(QtString(Params.Text), Parent);
        box->setChecked(Params.Checked);
        QObject::connect(box, &QCheckBox::toggled, this,
                         [this](bool checked) { FEvents.Toggled(checked); });
        QObject::connect(box, &QCheckBox::clicked, this, [this] { FEvents.Clicked(); });
        return box;
    }
};

// Rows as wide as the horizontal extent: the list then scrolls over the extent
// it is given, as a list box does, instead of over the width of its rows.
class TExtentDelegate : public QStyledItemDelegate {
public:
    TExtentDelegate(QObject *parent, const int &extent)
        : QStyledItemDelegate(parent), FExtent(extent)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {FExtent, QStyledItemDelegate::sizeHint(option, index).height()};
    }

private:
    const int &FExtent;
};

class TListWidget : public QListWidget {
public:
    explicit TListWidget(QWidget *parent) : QListWidget(parent)
    {
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setSelectionMode(QAbstractItemView::SingleSelection);
        // A list box clips a row at its edge.
        setTextElideMode(Qt::ElideNone);
        setItemDelegate(new TExtentDelegate(this, FHorizontalExtent));
    }

    int HorizontalExtent() const { return FHorizontalExtent; }
    void SetHorizontalExtent(int extent)
    {
        FHorizontalExtent = std::max(0, extent);
        scheduleDelayedItemsLayout();
        executeDelayedItemsLayout();
    }

private:
    int FHorizontalExtent = 0;
};

class TListPeer : public TQtPeer {
public:
    using TQtPeer::TQtPeer;

    void DefaultHandler(TMessage &Message) override
    {
        if (Message.Msg == LB_SETHORIZONTALEXTENT)
            SetHorizontalExtent(int(Message.WParam));
    }
    void SetText(const String &Text) override { List()->setAccessibleName(QtString(Text)); }

    int RowCount() const override { return List()->count(); }
    String Row(int Index) const override
    {
        const QListWidgetItem *item = List()->item(Index);
        return item ? FromQtString(item->text()) : String();
    }
    void InsertRow(int Index, const String &Text) override
    {
        List()->insertItem(Index, QtString(Text));
    }
    void DeleteRow(int Index) override { delete List()->takeItem(Index); }
    void ClearRows() override { List()->clear(); }
    int SelectedRow() const override
    {
        const QListWidgetItem *current = List()->currentItem();
        return current && current->isSelected() ? List()->currentRow() : -1;
    }
    void SelectRow(int Index) override
    {
        if (Index >= 0) {
            List()->setCurrentRow(Index, QItemSelectionModel::ClearAndSelect);
        } else {
            List()->clearSelection();
            List()->setCurrentItem(nullptr);
        }
    }
    int HorizontalExtent() const override { return List()->HorizontalExtent(); }
    void SetHorizontalExtent(int Extent) override { List()->SetHorizontalExtent(Extent); }

protected:
    QWidget *MakeWidget(QWidget *Parent, const TPeerParams &Params) override
    {
        auto *list = new TListWidget(Parent);
        list->setAccessibleName(QtString(Params.Text));
        QObject::connect(list, &QListWidget::itemSelectionChanged, this,
                         [this] { FEvents.RowSelected(); });
        return list;
    }

private:
    TListWidget *List() const { return static_cast<TListWidget *>(Widget()); }
};

// --- Forms --------------------------------------------------------------------

// Qt holds a window's rectangle in int: a place beyond its size limit is held
// at the limit.
QPoint HeldPlace(int left, int top)
{
    return {std::clamp(left, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
            std::clamp(top, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)};
}

Qt::WindowFlags WindowFlags(TFormBorderStyle borderStyle, TFormStyle formStyle)
{
    Qt::WindowFlags flags = Qt::Window;
    if (borderStyle == bsSizeToolWin)
        flags =
            Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (formStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// An empty widget in a form that reads as a notification: a screen reader
// speaks its name when it appears, wherever the focus is.
class TNoticeWidget : public QWidget {
public:
    explicit TNoticeWidget(QWidget *parent) : QWidget(parent) { resize(0, 0); }
};

class TFormPeer;

// The widget of a form's window. Its window's events reach the peer before Qt
// handles them.
class TFormWidget : public QWidget {
public:
    TFormWidget(TFormPeer &peer, QWidget *parent, Qt::WindowFlags flags)
        : QWidget(parent, flags), FPeer(peer)
    {
    }

protected:
    bool event(QEvent *event) override;

private:
    TFormPeer &FPeer;
};

// A form's window reads as a frame to a screen reader; Qt would give a plain
// top-level widget the role of a filler.
QAccessibleInterface *FormAccessible(const QString &, QObject *object)
{
    if (auto *form = dynamic_cast<TFormWidget *>(object); form && form->isWindow())
        return new QAccessibleWidget(form, QAccessible::Window);
    if (auto *notice = dynamic_cast<TNoticeWidget *>(object))
        return new QAccessibleWidget(notice, QAccessible::Notification);
    return nullptr;
}

// A form's window: takes the window's close request and keeps the form's
// place, size and frame in step with the window's, which a window manager may
// frame and place in steps of its own.
class TFormPeer : public TQtPeer {
public:
    using TQtPeer::TQtPeer;

    // An event of the widget, before Qt handles it; gives whether it is taken.
    bool WindowEvent(QWidget *Receiver, QEvent *Event);

    void SetBounds(const TBounds &Bounds) override
    {
        if (Widget()->isWindow())
            ApplyBounds(Bounds);
        else
            TQtPeer::SetBounds(Bounds);
    }
    void SetText(const String &Text) override { Widget()->setWindowTitle(QtString(Text)); }
    bool Visible() const override { return Widget()->isVisible(); }
    void Show() override { Widget()->show(); }
    void Hide() override { Widget()->hide(); }
    void SetStyle(TFormBorderStyle BorderStyle, TFormStyle FormStyle) override;
    void ClientSizeSet() override { FKeepOuterWidth = false; }
    void SetDefaultPlace() override;
    void Announce(const String &Text) override;

protected:
    QWidget *MakeWidget(QWidget *Parent, const TPeerParams &Params) override;

private:
    // Gives the window the bounds, within its size limits.
    void ApplyBounds(const TBounds &Bounds);
    void ApplyConstraints();
    // Takes the geometry that the window system or the user gave the window;
    // ForceResize raises the resize handling even when the size stays.
    void SyncBounds(bool ForceResize);
    TFrame CurrentFrame() const;
    // The window is on its way to the screen at the place the program gave it.
    // Meanwhile a window manager that frames it may tell passing places and
    // frames, which are not the window's.
    bool Placing() const;
    // Sizes the client area; a window that the program placed keeps the place
    // that the form holds, not the last one the window system told.
    void ResizeClient(int AWidth, int AHeight);

    // The program set the outer width: it stays when the frame becomes known.
    bool FKeepOuterWidth = false;
    // The window is taking the form's bounds: its changes meanwhile are ours.
    bool FSyncing = false;
    bool FShown = false;
};

bool TFormWidget::event(QEvent *event)
{
    return FPeer.WindowEvent(this, event) || QWidget::event(event);
}

QWidget *TFormPeer::MakeWidget(QWidget *Parent, const TPeerParams &Params)
{
    // Once, before the first form's window can be read.
    static const bool accessible = (QAccessible::installFactory(FormAccessible), true);
    (void)accessible;
    auto *widget = new TFormWidget(
        *this, Parent, Parent ? Qt::Widget : WindowFlags(Params.BorderStyle, Params.FormStyle));
    widget->setWindowTitle(QtString(Params.Text));
    if (!Parent) {
        // The desktop's paste keys anywhere in the window send WM_PASTE to the form.
        auto *paste = new QShortcut(QKeySequence::Paste, widget);
        QObject::connect(paste, &QShortcut::activated, this, [this] {
            TMessage message{WM_PASTE, 0, 0, 0};
            FEvents.Message(message);
        });
        // The frame is not known before the window is shown.
        FEvents.FrameChanged(TFrame());
        const TBounds &bounds = Params.Bounds;
        widget->resize(bounds.Width, bounds.Height);
        // Left unplaced, the window system chooses where a new window goes.
        if (bounds.Left != 0 || bounds.Top != 0)
            widget->move(HeldPlace(bounds.Left, bounds.Top));
    }
    return widget;
}

void TFormPeer::SetStyle(TFormBorderStyle BorderStyle, TFormStyle FormStyle)
{
    QWidget *widget = Widget();
    const Qt::WindowFlags flags = WindowFlags(BorderStyle, FormStyle);
    if (widget->windowFlags() == flags)
        return;
    // Qt hides a window whose flags change.
    const bool visible = widget->isVisible();
    widget->setWindowFlags(flags);
    if (visible)
        widget->show();
}

void TFormPeer::SetDefaultPlace()
{
    const TBounds held = FEvents.HeldBounds();
    FEvents.BoundsChanged({0, 0, held.Width, held.Height}, false);
    Widget()->move(0, 0);
    Widget()->setAttribute(Qt::WA_Moved, false);
}

void TFormPeer::Announce(const String &Text)
{
    QWidget *widget = Widget();
    // A new notice each time, so that a text equal to the last one is spoken
    // too: a screen reader speaks a notice when it appears. (Showing the same
    // one again after hiding it costs Qt a little memory every time.)
    const QString name = QStringLiteral("notice");
    delete widget->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    auto *notice = new TNoticeWidget(widget);
    notice->setObjectName(name);
    notice->setAccessibleName(QtString(Text));
    notice->show();
}

bool TFormPeer::WindowEvent(QWidget *Receiver, QEvent *Event)
{
    // Not while the widget is made or destroyed: the form's window is another
    // widget or none then.
    if (Receiver != Widget())
        return false;
    switch (Event->type()) {
    case QEvent::Close:
        // Stays open unless Close hides it; an exception leaves it open.
        Event->ignore();
        FEvents.CloseRequested();
        return true;
    case QEvent::Move:
    case QEvent::Resize:
        SyncBounds(false);
        break;
    case QEvent::Show:
        // A window's first showing tells its size, whether it changed or not.
        SyncBounds(!std::exchange(FShown, true));
        break;
    case QEvent::Paint:
        // The window is on screen: a frame held back while the window manager
        // framed it is taken now, once Qt has finished painting.
        if (!Placing() && !(CurrentFrame() == FEvents.HeldFrame()))
            QMetaObject::invokeMethod(
                Receiver, [this] { SyncBounds(false); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}

TFrame TFormPeer::CurrentFrame() const
{
    const QRect outer = Widget()->frameGeometry();
    const QRect inner = Widget()->geometry();
    const TFrame frame{inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    // Half built by the window manager, a frame can seem smaller than the window.
    if (std::min({frame.Left, frame.Top, frame.Right, frame.Bottom}) < 0)
        return FEvents.HeldFrame();
    return frame;
}

bool TFormPeer::Placing() const
{
    const QWidget *widget = Widget();
    return widget->testAttribute(Qt::WA_Moved) && widget->isVisible() &&
           !widget->testAttribute(Qt::WA_Mapped);
}

void TFormPeer::ResizeClient(int AWidth, int AHeight)
{
    QWidget *widget = Widget();
    const TFrame frame = FEvents.HeldFrame();
    const TBounds held = FEvents.HeldBounds();
    if (widget->testAttribute(Qt::WA_WState_Created) && widget->testAttribute(Qt::WA_Moved))
        widget->setGeometry(QRect(HeldPlace(held.Left, held.Top) + QPoint(frame.Left, frame.Top),
                                  QSize(AWidth, AHeight)));
    else
        widget->resize(AWidth, AHeight);
}

void TFormPeer::ApplyConstraints()
{
    const TSizeLimits limits = FEvents.SizeLimits();
    // The limits are for the outer window; Qt's are for the client area.
    const TFrame frame = FEvents.HeldFrame();
    const int frameWidth = frame.Left + frame.Right;
    const int frameHeight = frame.Top + frame.Bottom;
    const auto inner = [](int limit, int frame, int none) {
        return limit > 0 ? std::max(0, limit - frame) : none;
    };
    const QSize minSize(inner(limits.MinWidth, frameWidth, 0),
                        inner(limits.MinHeight, frameHeight, 0));
    const QSize maxSize(inner(limits.MaxWidth, frameWidth, QWIDGETSIZE_MAX),
                        inner(limits.MaxHeight, frameHeight, QWIDGETSIZE_MAX));
    QWidget *widget = Widget();
    // Qt would bring the window within new limits itself, at the place it last
    // heard of: first limits that hold the present size, then the new size.
    const QSize size = widget->size().expandedTo(minSize).boundedTo(maxSize);
    if (size != widget->size()) {
        widget->setMinimumSize(minSize.boundedTo(widget->size()));
        widget->setMaximumSize(maxSize.expandedTo(widget->size()));
        ResizeClient(size.width(), size.height());
    }
    widget->setMinimumSize(minSize);
    widget->setMaximumSize(maxSize);
}

void TFormPeer::ApplyBounds(const TBounds &Bounds)
{
    QWidget *widget = Widget();
    // The frame as last seen: a frame that changes is taken up by SyncBounds.
    const TFrame frame = FEvents.HeldFrame();
    FSyncing = true;
    ApplyConstraints();
    const QPoint place = HeldPlace(Bounds.Left, Bounds.Top);
    if (widget->pos() != place)
        widget->move(place);
    const int frameWidth = frame.Left + frame.Right;
    if (widget->width() + frameWidth != Bounds.Width)
        FKeepOuterWidth = true;
    widget->resize(Bounds.Width - frameWidth, Bounds.Height - frame.Top - frame.Bottom);
    FSyncing = false;
    // The limits may have held the size back.
    FEvents.BoundsChanged({Bounds.Left, Bounds.Top, widget->width() + frameWidth,
                           widget->height() + frame.Top + frame.Bottom},
                          false);
}

void TFormPeer::SyncBounds(bool ForceResize)
{
    QWidget *widget = Widget();
    if (FSyncing || !widget->isWindow())
        return;
    FSyncing = true;
    const TBounds old = FEvents.HeldBounds();
    const TFrame oldFrame = FEvents.HeldFrame();
    // While a window manager frames the window, it may tell a frame that it
    // is still building (the window yet in its corner): the window would be
    // placed beside its place by it. The frame is taken once on screen.
    const TFrame frame = Placing() ? oldFrame : CurrentFrame();
    if (!(frame == oldFrame)) {
        FEvents.FrameChanged(frame);
        if (FKeepOuterWidth)
            ResizeClient(old.Width - frame.Left - frame.Right, widget->height());
    }
    ApplyConstraints();
    FSyncing = false;
    const QRect outer =
        widget->geometry().adjusted(-frame.Left, -frame.Top, frame.Right, frame.Bottom);
    const QPoint place = Placing() ? QPoint(old.Left, old.Top) : outer.topLeft();
    // A frame that the window system tells late may change the client area alone.
    const QSize oldClient(old.Width - oldFrame.Left - oldFrame.Right,
                          old.Height - oldFrame.Top - oldFrame.Bottom);
    const bool resized =
        outer.size() != QSize(old.Width, old.Height) || widget->size() != oldClient;
    FEvents.BoundsChanged({place.x(), place.y(), outer.width(), outer.height()},
                          resized || ForceResize);
}

// --- The window system ----------------------------------------------------------

// The toolkit, when Initialize started it.
std::unique_ptr<QApplication> &StartedToolkit()
{
    static std::unique_ptr<QApplication> application;
    return application;
}

// The program's icon: every PNG image compiled in under :/icons/. Read as PNG
// without guessing the format, Qt loads none of its image format plugins.
QIcon DecodedProgramIcon()
{
    QIcon icon;
    const QDir folder(QStringLiteral(":/icons"));
    for (const QString &name : folder.entryList(QDir::Files)) {
        if (!name.endsWith(QStringLiteral(".png")))
            continue;
        QImageReader reader(folder.filePath(name), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

// The program's icon, decoded the first time that someone asks for what it
// holds: a window system that shows it (X11 at the window's creation) decodes
// it then, one that shows none (offscreen) never, and the first paint waits
// for no image that it does not show. Each question goes to the decoded icon
// as it would to the icon itself, at a pixel ratio of 1, as QIcon asks.
class TLazyIconEngine : public QIconEngine {
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixmap(size, mode, state).size();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return Icon().isNull(); }
    QIconEngine *clone() const override { return new TLazyIconEngine(*this); }

private:
    const QIcon &Icon()
    {
        if (!FIcon)
            FIcon = DecodedProgramIcon();
        return *FIcon;
    }

    std::optional<QIcon> FIcon;
};

QIcon ProgramIcon()
{
    return QIcon(new TLazyIconEngine);
}

class TQtWindowSystem : public TWindowSystem {
public:
    void Initialize(TMethod<bool()> EndSession) override
    {
        if (!QCoreApplication::instance()) {
            // The program reads no command line: the toolkit gets the
            // program's name alone.
            static TBytes name = NativeName(ExtractFileName(ExeFileName())).value_or(TBytes());
            static int argc = 1;
            static char *argv[] = {name.data(), nullptr};
            StartedToolkit() = std::make_unique<QApplication>(argc, argv);
        }
        if (std::exchange(FInitialized, true))
            return;
        FEndSession = EndSession;
        // The main form's close decides when Run ends, not the last window closed.
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::setWindowIcon(ProgramIcon());
        QGuiApplication::setDesktopFileName(QStringLiteral(RALVESTO_APP_ID));
#if QT_CONFIG(sessionmanager)
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                         [this](QSessionManager &manager) {
                             if (!FEndSession())
                                 manager.cancel();
                         });
#endif
    }

    std::unique_ptr<TWindowPeer> CreatePeer(TPeerKind Kind, TWindowEvents &Events) override
    {
        switch (Kind) {
        case pkForm:
            return std::make_unique<TFormPeer>(Events);
        case pkButton:
            return std::make_unique<TButtonPeer>(Events);
        case pkCheckBox:
            return std::make_unique<TCheckBoxPeer>(Events);
        case pkListBox:
            return std::make_unique<TListPeer>(Events);
        default:
            return std::make_unique<TPlainPeer>(Events);
        }
    }

    TFrame FormFrame(TFormBorderStyle, TFormStyle) const override
    {
        return {};
    }

    void SetTabOrder(const std::vector<TWindowPeer *> &Chain) override
    {
        std::vector<QWidget *> widgets;
        for (TWindowPeer *peer : Chain) {
            QWidget *widget = static_cast<TQtPeer *>(peer)->Widget();
            if (widget->focusPolicy() != Qt::NoFocus)
                widgets.push_back(widget);
        }
        for (std::size_t i = 1; i < widgets.size(); ++i)
            QWidget::setTabOrder(widgets[i - 1], widgets[i]);
    }

    std::vector<TBounds> WorkAreas() const override
    {
        std::vector<TBounds> areas;
        for (const QScreen *screen : QGuiApplication::screens()) {
            const QRect area = screen->availableGeometry();
            areas.push_back({area.x(), area.y(), area.width(), area.height()});
        }
        return areas;
    }

    void ReadMenuFont(TFont &Font) const override
    {
        const QFont font = QApplication::font("QMenu");
        Font.SetName(FromQtString(font.family()));
        Font.SetSize(font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF()));
    }

    int TextWidth(const TFont &Font, const String &Text) const override
    {
        return QFontMetrics(QtFont(Font)).horizontalAdvance(QtString(Text));
    }

    void Run() override
    {
        QApplication::exec();
    }
    void Quit() override
    {
        QCoreApplication::quit();
    }
    void Finish() override
    {
        StartedToolkit().reset();
    }

    void ShowErrorBox(const String &Caption, const String &Text) override
    {
        // Owned by the active window, so that a window that stays on top does
        // not hide it.
        QMessageBox box(QMessageBox::Critical, QtString(Caption), QtString(Text), QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }

private:
    bool FInitialized = false;
    TMethod<bool()> FEndSession;
};

} // namespace

TWindowSystem &NativeWindowSystem()
{
    static TQtWindowSystem system;
    return system;
}
