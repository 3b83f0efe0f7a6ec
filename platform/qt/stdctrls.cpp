/*
 * Puts buttons, check boxes and list boxes on Qt widgets. Each CreateWnd builds its widget from
 * the values the control holds, connects the signals and then hands the widget to AttachWindow. A
 * list box's rows live in the widget while there is one: the strings object reads and changes them
 * there, SaveWindowState copies them out with the selection and the extent, and the next CreateWnd
 * puts them back.
 */
#include "platform/core/stdctrls.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/qt/handles.h"

namespace {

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
    // Refers to the list's own field, so a changed extent counts at the next layout without a new
    // delegate.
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
        // Row widths are asked for at a layout: one is marked as due and run at once, so that the
        // scroll range fits the new extent on return.
        scheduleDelayedItemsLayout();
        executeDelayedItemsLayout();
    }

private:
    int FHorizontalExtent = 0;
};

// Enter and the keypad's Enter click a focused button, as Space does.
class TPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, so that one is masked out. With Ctrl, Shift
        // or Alt held, the key goes on to Qt's handling.
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            click();
        else
            QPushButton::keyPressEvent(event);
    }
};

// The cast holds because TListBox::CreateWnd makes the window's widget a TListWidget.
TListWidget *ListWidget(TWinControl &control)
{
    return static_cast<TListWidget *>(FindWindowWidget(control.Handle()));
}

} // namespace

// --- TButtonControl ---------------------------------------------------------

void TButtonControl::UpdateCaption()
{
    static_cast<QAbstractButton *>(WindowWidget(this))->setText(QtString(FCaption));
}

void TButton::CreateWnd()
{
    auto *button = new TPushButton(QtString(Caption()), ParentWindowWidget(this));
    button->setAutoDefault(false);
    button->setDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [this] { Click(); });
    AttachWindow(this, button);
}

void TCheckBox::UpdateChecked()
{
    static_cast<QCheckBox *>(WindowWidget(this))->setChecked(FChecked);
}

void TCheckBox::CreateWnd()
{
    auto *box = new QCheckBox(QtString(Caption()), ParentWindowWidget(this));
    box->setChecked(FChecked);
    // Qt emits toggled before clicked, so FChecked has the new state by the time Click runs. A
    // setChecked from UpdateChecked emits toggled alone and does not raise Click.
    QObject::connect(box, &QCheckBox::toggled, box, [this](bool checked) { FChecked = checked; });
    QObject::connect(box, &QCheckBox::clicked, box, [this] { Click(); });
    AttachWindow(this, box);
}

// --- TListBox ---------------------------------------------------------------

int TListBox::TListBoxStrings::Count() const
{
    return ListWidget(FListBox)->count();
}

String TListBox::TListBoxStrings::Get(int index) const
{
    // Qt gives nullptr for an index outside the rows; it reads as an empty text.
    const QListWidgetItem *item = ListWidget(FListBox)->item(index);
    return item ? FromQtString(item->text()) : String();
}

void TListBox::TListBoxStrings::Insert(int index, const String &text)
{
    const TProgramChange change(FListBox);
    ListWidget(FListBox)->insertItem(index, QtString(text));
}

void TListBox::TListBoxStrings::Delete(int index)
{
    const TProgramChange change(FListBox);
    // takeItem hands the item over to the caller, who must delete it. Outside the rows it gives
    // nullptr, and the delete does nothing.
    delete ListWidget(FListBox)->takeItem(index);
}

void TListBox::TListBoxStrings::Clear()
{
    const TProgramChange change(FListBox);
    ListWidget(FListBox)->clear();
}

int TListBox::ItemIndex()
{
    const TListWidget *list = ListWidget(*this);
    const QListWidgetItem *current = list->currentItem();
    // Qt keeps the current row apart from the selection: a row can be current without being
    // selected, and that counts as no selection, -1.
    return current && current->isSelected() ? list->currentRow() : -1;
}

void TListBox::SelectRow(int Row)
{
    TListWidget *list = ListWidget(*this);
    if (Row >= 0) {
        list->setCurrentRow(Row, QItemSelectionModel::ClearAndSelect);
    } else {
        list->clearSelection();
        // Clearing the selection leaves the current row in place, so it is reset as well.
        list->setCurrentItem(nullptr);
    }
}

void TListBox::UpdateAccessibleName()
{
    WindowWidget(this)->setAccessibleName(QtString(FAccessibleName));
}

void TListBox::CreateWnd()
{
    auto *list = new TListWidget(ParentWindowWidget(this));
    list->setAccessibleName(QtString(FAccessibleName));
    for (const String &row : FSavedRows)
        list->addItem(QtString(row));
    // Needs the rows in place, and comes before the signal is connected, so that restoring a
    // selection does not raise SelectionChanged. A saved -1 selects nothing.
    if (FSavedIndex >= 0)
        list->setCurrentRow(FSavedIndex);
    list->SetHorizontalExtent(FSavedExtent);
    FSavedRows.clear();
    QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                     [this] { SelectionChanged(); });
    AttachWindow(this, list);
}

void TListBox::SaveWindowState()
{
    auto *list = static_cast<TListWidget *>(WindowWidget(this));
    // Nothing that the widget's destruction does is the user's selection.
    QObject::disconnect(list, &QListWidget::itemSelectionChanged, nullptr, nullptr);
    FSavedRows.clear();
    for (int i = 0; i < list->count(); ++i)
        FSavedRows.push_back(FromQtString(list->item(i)->text()));
    // ItemIndex finds the widget through the handle, so the window must still be registered here.
    FSavedIndex = ItemIndex();
    FSavedExtent = list->HorizontalExtent();
}

void TListBox::WndProc(TMessage &Message)
{
    if (Message.Msg == LB_SETHORIZONTALEXTENT)
        ListWidget(*this)->SetHorizontalExtent(int(Message.WParam));
    else
        TWinControl::WndProc(Message);
}
