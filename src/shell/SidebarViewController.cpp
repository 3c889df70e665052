/*
 * Shows the wide layout's list of top-level sections and, when one is chosen by click, keyboard
 * activation or arrow keys, asks the split view to put a freshly made section screen into its list
 * column. sectionItems gives the fixed titles and symbol names, which the constructor copies into
 * a standard item model, with the symbol name in the user role for the row delegate to draw.
 * shownRow records which section's list is showing, so that moving the current index by code does
 * not build that list again. On first show the first row is selected without building its list.
 */
#include "SidebarViewController.h"
#include "ui_SidebarViewController.h"

#include "ListViewController.h"
#include "SectionScreens.h"
#include "SplitViewController.h"

#include "platform/widgets/Appearance.h"
#include "platform/widgets/SymbolImages.h"
#include "platform/widgets/SystemColors.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace quintavo {

namespace {

// Sidebar rows: a red symbol and the title, the chosen one on a tinted capsule.
class SidebarRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Rows are at least 40 px tall, otherwise font height plus 20: a 17 px font gives 40, a 24 px
    // font gives 44.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), std::max(40, option.fontMetrics.height() + 20)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool dark = Appearance::shared().isDark();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The capsule is inset 8 px at the sides and 1 px top and bottom, so tints of neighbouring
        // rows do not touch.
        const QRectF capsule = QRectF(option.rect).adjusted(8, 1, -8, -1);
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
            QColor tint = systemRed(dark);
            // Selected rows get a stronger tint than hovered ones, and dark mode uses higher alpha
            // so the tint still shows: 80 or 45 for selected, 30 or 18 for hover.
            tint.setAlpha(option.state & QStyle::State_Selected ? (dark ? 80 : 45) : (dark ? 30 : 18));
            painter->setPen(Qt::NoPen);
            painter->setBrush(tint);
            painter->drawRoundedRect(capsule, 8, 8);
        }
        const int side = 22;
        // A 22 px square, 10 px into the capsule and centred on the row's middle.
        const QRect symbol(int(capsule.left()) + 10, option.rect.center().y() - side / 2, side, side);
        SymbolImages::paint(*painter, symbol, index.data(Qt::UserRole).toString(), SymbolWeight::regular,
                            systemRed(dark));
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 1.2);
        painter->setFont(font);
        painter->setPen(labelColor(dark));
        // The title starts 12 px after the symbol and ends 4 px before the capsule's right edge
        // (width is capsule right minus symbol right minus 16).
        painter->drawText(QRectF(symbol.right() + 12, option.rect.top(), capsule.right() - symbol.right() - 16,
                                 option.rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        // Restores pen, brush, font and hints so the view's next painting starts from its own
        // state.
        painter->restore();
    }
};

} // namespace

QList<SidebarItem> SidebarViewController::sectionItems() {
    return {
        {tr("Grooves"), QStringLiteral("music.note")},
        {tr("Practice"), QStringLiteral("graduationcap.fill")},
        {tr("Technique"), QStringLiteral("hand.raised.fill")},
        {tr("Hits"), QStringLiteral("target")},
        {tr("Favorites"), QStringLiteral("star.fill")},
        {tr("My Grooves"), QStringLiteral("square.grid.3x3.fill")},
    };
}

SidebarViewController::SidebarViewController(ShellContext& context, SplitViewController* split, QWidget* parent)
    : Screen(parent), ui(std::make_unique<Ui::SidebarViewController>()), context(context), split(split),
      items(sectionItems()), dataSource(new QStandardItemModel(this)) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("SidebarViewController"));
    setTitle(QStringLiteral("Quintavo"));
    QFont titleFont = ui->titleLabel->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.7);
    titleFont.setBold(true);
    ui->titleLabel->setFont(titleFont);

    for (const SidebarItem& item : items) {
        // A missing symbol stops the program here, at start-up.
        SymbolImages::icon(item.symbolName);
        // The title is displayed and read as accessible text; the symbol name goes in the user
        // role, where the delegate reads it.
        auto* row = new QStandardItem(item.title);
        row->setData(item.symbolName, Qt::UserRole);
        row->setData(item.title, Qt::AccessibleTextRole);
        dataSource->appendRow(row);
    }
    QListView* list = ui->collectionView;
    list->setModel(dataSource);
    list->setItemDelegate(new SidebarRowDelegate(list));
    // Without mouse tracking the view reports no hover state, and the delegate's hover tint would
    // never appear.
    list->setMouseTracking(true);
    list->setAccessibleName(tr("Sections"));
    // Clicked and activated do not compare with shownRow, so choosing the section already shown
    // puts a fresh list in the column.
    connect(list, &QListView::clicked, this, [this](const QModelIndex& index) { didSelectItem(index.row()); });
    connect(list, &QListView::activated, this, [this](const QModelIndex& index) { didSelectItem(index.row()); });
    // Arrow keys move through the sections and show each at once.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // A change made by selectItem or didSelectItem has already set shownRow to that
                // row, so it is skipped here and nothing runs twice.
                if (current.isValid() && current.row() != shownRow)
                    didSelectItem(current.row());
            });

    // Reapplied on every appearance change so the sidebar follows a switch between light and dark.
    auto applyBackground = [this] {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, secondarySystemBackground());
        palette.setColor(QPalette::Base, secondarySystemBackground());
        palette.setColor(QPalette::WindowText, labelColor());
        setPalette(palette);
        setAutoFillBackground(true);
        ui->collectionView->setPalette(palette);
    };
    applyBackground();
    connect(&Appearance::shared(), &Appearance::changed, this, applyBackground);
}

SidebarViewController::~SidebarViewController() = default;

QListView* SidebarViewController::collectionView() const {
    return ui->collectionView;
}

// Returns -1 when nothing is selected.
int SidebarViewController::selectedRow() const {
    const QModelIndexList selected = ui->collectionView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return -1;
    return selected.first().row();
}

void SidebarViewController::selectItem(int row) {
    // Rows outside the model are ignored.
    if (row < 0 || row >= dataSource->rowCount())
        return;
    const QModelIndex index = dataSource->index(row, 0);
    // Selecting by code does not run the selection handling: the row counts
    // as shown, so the current-row signal leaves the list column alone.
    shownRow = row;
    ui->collectionView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // Scrolls the chosen row to the top of the list.
    ui->collectionView->scrollTo(index, QAbstractItemView::PositionAtTop);
}

void SidebarViewController::didSelectItem(int row) {
    // Without a split view there is no column to fill, so nothing is selected or built.
    if (row < 0 || row >= items.size() || !split)
        return;
    // Set before the current index moves, so the currentChanged handler sees the row as shown and
    // does not call back in.
    shownRow = row;
    const QModelIndex index = dataSource->index(row, 0);
    if (ui->collectionView->currentIndex() != index)
        ui->collectionView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // A new screen is made on every call; the split view replaces the previous list column with
    // it.
    split->setSupplementaryColumn(makeSectionScreen(context, row));
}

void SidebarViewController::showEvent(QShowEvent* event) {
    Screen::showEvent(event);
    // Only the first show with no selection picks row 0; later shows keep whatever is selected.
    if (!items.isEmpty() && selectedRow() < 0)
        selectItem(0);
}

} // namespace quintavo
