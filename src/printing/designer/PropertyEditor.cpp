/*
 * Shows a titled form of PropertyRow entries in a scroll area, with one editor widget per row
 * chosen by its type, and turns each finished edit into edited(key, value); it changes no model
 * itself. setRows rebuilds the whole form, so the caller calls it again to show new values. Text
 * rows go through commitText, which parses lengths, numbers and colours and reports bad input with
 * ShowInfo instead of emitting. Editors carry the object name property_ plus the row's key, which
 * editor() looks up.
 */
#include "printing/designer/PropertyEditor.h"

#include "printing/report/ReportUnits.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

namespace {

QString textOf(const PropertyRow &row) {
    // A mixed row shows an empty field; the line edit adds a placeholder for it.
    if (row.mixed)
        return QString();
    switch (row.type) {
    case PropertyType::Length:
        return UnitsToText(row.value.toInt());
    case PropertyType::Points:
        // Shortest digits that read back the same: 12.0 shows as 12, and 10.5 as 10.5.
        return QString::number(row.value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case PropertyType::Integer:
        return QString::number(row.value.toInt());
    case PropertyType::Color: {
        const QColor color = row.value.value<QColor>();
        // An invalid colour means none; opaque red shows as #ff0000, and half-transparent red as
        // #80ff0000.
        return !color.isValid()       ? QStringLiteral("none")
               : color.alpha() == 255 ? color.name(QColor::HexRgb)
                                      : color.name(QColor::HexArgb);
    }
    default:
        return row.value.toString();
    }
}

} // namespace

PropertyEditor::PropertyEditor(QWidget *parent)
    : QScrollArea(parent) {
    setWidgetResizable(true);
    // No horizontal scrolling: rows must fit the panel's width, helped by the wrap policy in
    // setRows.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    // The layout holds the title and a stretch; setRows puts the form between them, so the form
    // stays at the top.
    auto *layout = new QVBoxLayout(content);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("PropertyTitle"));
    m_title->setStyleSheet(QStringLiteral("font-weight: bold"));
    layout->addWidget(m_title);
    layout->addStretch();
    setWidget(content);
}

QWidget *PropertyEditor::editor(const QString &key) const {
    // Returns nullptr before the first setRows. The search goes through nested widgets by exact
    // name, so a multi-line row yields its line edit, not the box whose name ends in _box.
    return m_form ? m_form->findChild<QWidget *>(QStringLiteral("property_") + key) : nullptr;
}

void PropertyEditor::setRows(const QString &title, const QList<PropertyRow> &rows) {
    m_title->setText(title);
    m_rows = rows;
    auto *layout = static_cast<QVBoxLayout *>(widget()->layout());
    if (m_form) {
        layout->removeWidget(m_form);
        // deleteLater keeps the old widgets alive until the event loop runs again, so setRows may
        // be reached from one of their own signals.
        m_form->deleteLater();
    }
    m_form = new QWidget;
    auto *form = new QFormLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // A row whose caption leaves its field too little room shows the field under the caption,
    // so that nothing is cut off at the panel's right edge.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    for (const PropertyRow &row : rows) {
        QWidget *edit = makeEditor(row);
        // Editors that named themselves keep that name; others, such as the picture row's box,
        // take property_ plus the key.
        if (edit->objectName().isEmpty())
            edit->setObjectName(QStringLiteral("property_") + row.key);
        edit->setEnabled(!row.readOnly);
        form->addRow(row.label, edit);
    }
    // Index 1 is after the title and before the stretch.
    layout->insertWidget(1, m_form);
}

void PropertyEditor::commitText(const PropertyRow &row, const QString &text) {
    QVariant value;
    switch (row.type) {
    case PropertyType::Length: {
        int units = 0;
        // Bad input shows a message and returns without emitting, so the model keeps its value.
        if (!TextToUnits(text.trimmed(), units)) {
            ShowInfo(QStringLiteral("“%1”不是有效的毫米数。").arg(text));
            return;
        }
        value = units;
        break;
    }
    case PropertyType::Points:
    case PropertyType::Integer: {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        // A whole number must fit one before it is converted (nan and inf fail here too).
        const bool whole = row.type != PropertyType::Integer || (number >= std::numeric_limits<int>::min() &&
                                                                 number <= std::numeric_limits<int>::max());
        if (!ok || !whole) {
            ShowInfo(QStringLiteral("“%1”不是有效的数字。").arg(text));
            return;
        }
        // Integer rows accept decimals and cut toward zero: 12.7 gives 12 and -3.9 gives -3, while
        // 3e9 fails the range check above.
        value = row.type == PropertyType::Integer ? QVariant(int(number)) : QVariant(number);
        break;
    }
    case PropertyType::Color: {
        const QString t = text.trimmed();
        // Empty text or none gives an invalid QColor, meaning no colour; anything else must parse,
        // e.g. #00ff00.
        const QColor color = t == QLatin1String("none") || t.isEmpty() ? QColor() : QColor::fromString(t);
        if (!t.isEmpty() && t != QLatin1String("none") && !color.isValid()) {
            ShowInfo(QStringLiteral("“%1”不是有效的颜色（#rrggbb 或 none）。").arg(text));
            return;
        }
        value = color;
        break;
    }
    default:
        value = text;
    }
    emit edited(row.key, value);
}

QWidget *PropertyEditor::makeEditor(const PropertyRow &row) {
    switch (row.type) {
    case PropertyType::Flag: {
        auto *box = new QCheckBox;
        // Three states only while mixed, so the partly checked mark can show.
        box->setTristate(row.mixed);
        box->setCheckState(row.mixed            ? Qt::PartiallyChecked
                           : row.value.toBool() ? Qt::Checked
                                                : Qt::Unchecked);
        connect(box, &QCheckBox::clicked, this, [this, box, key = row.key](bool checked) {
            // From the mixed state a click lands on Checked; dropping the third state then keeps
            // later clicks to on and off.
            box->setTristate(false);
            emit edited(key, checked);
        });
        return box;
    }
    case PropertyType::Choice:
    case PropertyType::BandName: {
        auto *combo = new QComboBox;
        for (const PropertyChoice &choice : row.choices)
            combo->addItem(choice.label, choice.value);
        // Mixed shows no item. A Choice value is matched against item data and shows nothing when
        // absent; a band name is matched against the text, ignoring case, and falls back to the
        // first item.
        if (row.mixed)
            combo->setCurrentIndex(-1);
        else if (row.type == PropertyType::Choice)
            combo->setCurrentIndex(combo->findData(row.value.toInt()));
        else
            combo->setCurrentIndex(std::max(0, combo->findText(row.value.toString(), Qt::MatchFixedString)));
        // activated fires on the user's choice, not on setCurrentIndex, so building the form emits
        // nothing; Choice rows send the item's number, and band names send its text.
        connect(combo, &QComboBox::activated, this, [this, combo, row](int index) {
            if (row.type == PropertyType::Choice)
                emit edited(row.key, combo->itemData(index).toInt());
            else
                emit edited(row.key, combo->itemText(index));
        });
        return combo;
    }
    case PropertyType::Image: {
        auto *box = new QWidget;
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *load = new QPushButton(QStringLiteral("载入..."));
        load->setObjectName(QStringLiteral("LoadPictureButton"));
        auto *clear = new QPushButton(QStringLiteral("清除"));
        // Enter in another row's field must not press these as the window's default button.
        for (QPushButton *button : {load, clear})
            button->setAutoDefault(false);
        layout->addWidget(load);
        layout->addWidget(clear);
        connect(load, &QPushButton::clicked, this, [this, key = row.key] {
            const QString file = OpenFileName(QStringLiteral("载入图片"), QString(),
                                              QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"));
            // A cancelled file dialog emits nothing; otherwise the file's bytes are sent whole as
            // read.
            if (file.isEmpty())
                return;
            QFile image(file);
            if (!image.open(QIODevice::ReadOnly)) {
                ShowInfo(QStringLiteral("无法打开图片“%1”：%2").arg(file, image.errorString()));
                return;
            }
            emit edited(key, image.readAll());
        });
        connect(clear, &QPushButton::clicked, this,
                [this, key = row.key] { emit edited(key, QByteArray()); });
        return box;
    }
    default: {
        auto *edit = new QLineEdit(textOf(row));
        if (row.mixed)
            edit->setPlaceholderText(QStringLiteral("（多个值）"));
        // editingFinished comes on Enter and on losing focus. The modified flag skips untouched
        // fields and is reset first, so Enter followed by leaving the field commits only once.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, row] {
            if (!edit->isModified())
                return;
            edit->setModified(false);
            commitText(row, edit->text());
        });
        // Single-line rows return the edit alone, and setRows names it.
        if (!row.multiLine)
            return edit;
        // Line breaks show in the field as the editor's own marks; the dialog shows them whole.
        auto *box = new QWidget;
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        edit->setObjectName(QStringLiteral("property_") + row.key);
        box->setObjectName(QStringLiteral("property_") + row.key + QStringLiteral("_box"));
        layout->addWidget(edit, 1);
        auto *more = new QPushButton(QStringLiteral("..."));
        more->setObjectName(QStringLiteral("EditTextButton"));
        more->setToolTip(QStringLiteral("在多行编辑器中编辑文本，插入数据字段"));
        more->setAutoDefault(false);
        // Just wide enough for its three dots plus 16 pixels.
        more->setFixedWidth(more->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
        layout->addWidget(more);
        // Only signals, carrying no key; this widget opens no dialog itself.
        connect(more, &QPushButton::clicked, this, &PropertyEditor::textEditRequested);
        return box;
    }
    }
}
