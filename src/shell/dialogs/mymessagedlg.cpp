// SPDX-License-Identifier: GPL-3.0-or-later
#include "mymessagedlg.h"

#include "checksumtypes.h"
#include "currentmessagedialog.h"
#include "resourcestrings.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <array>

// Builds a modal question from a message, a set of button bits and up to two check boxes, and
// returns a numeric answer. The constructor walks kButtonKinds, and addButton ties each button to
// the answer code from that same table, so a caption can change without changing the answer. ask
// runs the dialog and copies the box states out to its caller. Of the two globals here, the
// constructor reads only the first, as the second box's starting state, and nothing in the dialog
// writes either.
bool bDontAddDuplicates = true;
bool bDontAskClearOnDrop = false;

namespace {

// One row per button: its bit in the button set, its objectName, the code passed to done(), and
// the resource key of its caption.
struct ButtonKind {
    TMsgDlgBtn kind;
    const char* name;
    int result;
    const char* captionName;
};

// In left-to-right order.
constexpr std::array<ButtonKind, 12> kButtonKinds{{
    {mbYes, "Yes", mrYes, "sMsgDlgYes"},
    {mbNo, "No", mrNo, "sMsgDlgNo"},
    {mbOK, "OK", mrOk, "sMsgDlgOK"},
    {mbCancel, "Cancel", mrCancel, "sMsgDlgCancel"},
    {mbAbort, "Abort", mrAbort, "sMsgDlgAbort"},
    {mbRetry, "Retry", mrRetry, "sMsgDlgRetry"},
    {mbIgnore, "Ignore", mrIgnore, "sMsgDlgIgnore"},
    {mbAll, "All", mrAll, "sMsgDlgAll"},
    {mbNoToAll, "NoToAll", mrNoToAll, "sMsgDlgNoToAll"},
    {mbYesToAll, "YesToAll", mrYesToAll, "sMsgDlgYesToAll"},
    {mbHelp, "Help", mrHelp, "sMsgDlgHelp"},
    {mbClose, "Close", mrClose, "sMsgDlgClose"},
}};

// A kind that is not in the table gets the OK row, index 2, so there is a valid reference to
// return. Reordering the table would change this fallback as well as the button order.
const ButtonKind& kindEntry(TMsgDlgBtn kind)
{
    for (const ButtonKind& entry : kButtonKinds) {
        if (entry.kind == kind)
            return entry;
    }
    return kButtonKinds[2];
}

// The checksum type each button kind stands for in the checksum-type mode.
eChecksumType checksumTypeOf(TMsgDlgBtn kind, bool& hasType)
{
    hasType = true;
    switch (kind) {
    case mbYes: return ecsSFV;
    case mbNo: return ecsMD5;
    case mbIgnore: return ecsSHA1;
    case mbNoToAll: return ecsSHA256;
    case mbYesToAll: return ecsSHA512;
    case mbRetry: return ecsTiger192;
    case mbClose: return ecsRipe128;
    case mbAll: return ecsRipe160;
    // OK, Cancel, Abort and Help stand for no type. The ecsSFV returned here is only a filler, so
    // hasType must be tested before the result is used.
    default: hasType = false; return ecsSFV;
    }
}

QString captionOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return resourceString(QStringLiteral("sMsgDlgWarning"));
    case mtError: return resourceString(QStringLiteral("sMsgDlgError"));
    case mtInformation: return resourceString(QStringLiteral("sMsgDlgInformation"));
    case mtConfirmation: return resourceString(QStringLiteral("sMsgDlgConfirm"));
    case mtCustom: break;
    }
    return QGuiApplication::applicationDisplayName();
}

// On false, pixmap is left untouched and the constructor adds no icon; that is the case for
// mtCustom.
bool iconOf(TMsgDlgType type, QStyle::StandardPixmap& pixmap)
{
    switch (type) {
    case mtWarning: pixmap = QStyle::SP_MessageBoxWarning; return true;
    case mtError: pixmap = QStyle::SP_MessageBoxCritical; return true;
    case mtInformation: pixmap = QStyle::SP_MessageBoxInformation; return true;
    case mtConfirmation: pixmap = QStyle::SP_MessageBoxQuestion; return true;
    case mtCustom: break;
    }
    return false;
}

// Messages are built with CR LF line ends; a lone CR would show as a glyph.
QString normalizedLineEnds(QString text)
{
    // Pairs must go first: replacing lone CRs before them would turn one CR LF into two line
    // breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

MyMessageDlg::MyMessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                           bool bShowCb1, bool bShowCb2, int eMode, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MyMessageDlg"));
    setWindowTitle(captionOf(DlgType));

    auto* top = new QHBoxLayout;
    QStyle::StandardPixmap standardPixmap{};
    if (iconOf(DlgType, standardPixmap)) {
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image"));
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        image->setPixmap(style()->standardIcon(standardPixmap, nullptr, this).pixmap(size, size));
        image->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        top->addWidget(image, 0, Qt::AlignTop);
    }

    // Messages carry file names and texts read from files: never rich text.
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setText(normalizedLineEnds(Msg));
    m_message->setTextInteractionFlags(Qt::TextInteractionFlags(
        style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, this)));
    // Long lines wrap at half the screen's width; a longer unbreakable word
    // (a path) widens the dialog rather than being cut.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int wrapWidth = screen ? screen->availableGeometry().width() / 2 : 640;
    // The very tall rectangle leaves the height effectively unbounded, so the result is the
    // wrapped text's real size. That size sets the label's width and decides whether the message
    // scrolls.
    const QRect textRect = m_message->fontMetrics().boundingRect(
        QRect(0, 0, wrapWidth, 1 << 20), Qt::TextWordWrap | Qt::TextExpandTabs, m_message->text());
    m_message->setWordWrap(true);
    m_message->setMinimumWidth(textRect.width() + 1);
    // A message taller than half the screen (a question naming many
    // folders) scrolls, so that every line can be read and the buttons
    // stay on the screen.
    const int maxTextHeight = screen ? screen->availableGeometry().height() / 2 : 400;
    if (textRect.height() > maxTextHeight) {
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("MessageScroll"));
        scroll->setWidget(m_message);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // Room is kept for the vertical bar, since the horizontal one is off and text behind it
        // could not be reached. A 500 pixel text with a 16 pixel bar gives 500 + 1 + 16 + 2 = 519.
        scroll->setFixedSize(textRect.width() + 1 + scrollBar + 2, maxTextHeight);
        top->addWidget(scroll, 1);
    } else {
        top->addWidget(m_message, 1);
    }

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    const bool typeMode = eMode == msgDlgChecksumTypeMode;
    for (const ButtonKind& entry : kButtonKinds) {
        // Buttons is a bit set, so the order comes from the table and not from the caller.
        if ((Buttons & entry.kind) == 0)
            continue;
        QString caption = resourceString(QString::fromLatin1(entry.captionName));
        bool hasType = false;
        const eChecksumType type = checksumTypeOf(entry.kind, hasType);
        // Only the caption changes. The button keeps its kind and answer, so the one labelled with
        // the SFV type still returns mrYes.
        if (typeMode && hasType)
            caption = aCHTypes[type].sFileType;
        addButton(entry.kind, caption);
    }
    // In the checksum-type mode Cancel stands at the right end, and the
    // RIPEMD-128 choice takes its place.
    if (typeMode) {
        // Both lists are swapped alike because button() finds an index in m_kinds and uses it in
        // m_buttons. This has to happen before the loop below puts the buttons into the row.
        const qsizetype cancel = m_kinds.indexOf(mbCancel);
        const qsizetype close = m_kinds.indexOf(mbClose);
        if (cancel >= 0 && close >= 0) {
            m_kinds.swapItemsAt(cancel, close);
            m_buttons.swapItemsAt(cancel, close);
        }
    }
    for (QPushButton* button : std::as_const(m_buttons))
        row->addWidget(button);
    row->addStretch(1);

    // Enter answers OK, else Yes, else Retry; Escape answers Cancel, else
    // No, else OK, as the standard message dialog does.
    QPushButton* defaultButton = nullptr;
    for (TMsgDlgBtn kind : {mbOK, mbYes, mbRetry}) {
        if ((defaultButton = button(kind)))
            break;
    }
    // With only Abort and Ignore, for instance, Enter answers Abort, the leftmost button.
    if (!defaultButton && !m_buttons.isEmpty())
        defaultButton = m_buttons.first();
    if (defaultButton) {
        defaultButton->setDefault(true);
        defaultButton->setFocus();
    }
    for (TMsgDlgBtn kind : {mbCancel, mbNo, mbOK}) {
        if (button(kind)) {
            // Yes and No without Cancel makes Escape answer mrNo. If none of the three kinds is
            // present, the initial mrCancel stays.
            m_escapeResult = modalResultOf(kind);
            break;
        }
    }

    auto* layout = new QVBoxLayout(this);
    // Keeps the dialog at its size hint, so the user cannot resize it and the measured text width
    // holds.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addSpacing(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, this));
    layout->addLayout(row);

    // The check boxes stand under the buttons, the second under the first.
    if (bShowCb1) {
        m_cb1 = new QCheckBox(resourceString(QStringLiteral("sDontShowDialogAgain")), this);
        m_cb1->setObjectName(QStringLiteral("cbDontShowAgain"));
        m_cb1->setChecked(false);
        layout->addWidget(m_cb1);
    }
    if (bShowCb2) {
        m_cb2 = new QCheckBox(resourceString(QStringLiteral("sDontAddDuplicates")), this);
        m_cb2->setObjectName(QStringLiteral("cbDontAddDuplicates"));
        m_cb2->setChecked(bDontAddDuplicates);
        layout->addWidget(m_cb2);
    }
}

// Appends to both lists together so that their indexes match. The button is not yet in a layout,
// because the constructor may still reorder the lists.
QPushButton* MyMessageDlg::addButton(TMsgDlgBtn kind, const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(buttonName(kind));
    const int result = modalResultOf(kind);
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    m_buttons.append(button);
    m_kinds.append(kind);
    return button;
}

int MyMessageDlg::modalResultOf(TMsgDlgBtn kind)
{
    return kindEntry(kind).result;
}

QString MyMessageDlg::buttonName(TMsgDlgBtn kind)
{
    return QString::fromLatin1(kindEntry(kind).name);
}

QPushButton* MyMessageDlg::button(TMsgDlgBtn kind) const
{
    const qsizetype index = m_kinds.indexOf(kind);
    return index >= 0 ? m_buttons[index] : nullptr;
}

// QDialog routes Escape and the close box here. Its own version would end with the Rejected code
// instead of the answer chosen for this set of buttons.
void MyMessageDlg::reject()
{
    done(m_escapeResult);
}

int MyMessageDlg::ask(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                      int HelpCtx, bool bShowCb1, bool bShowCb2, bool& bResCb1, bool& bResCb2,
                      int eMode, QWidget* parent)
{
    Q_UNUSED(HelpCtx)
    // The parent may go away while the modal loop runs (it deletes its
    // children then), so the dialog is only reached through a guard.
    QPointer<MyMessageDlg> dialog =
        new MyMessageDlg(Msg, DlgType, Buttons, bShowCb1, bShowCb2, eMode, parent);
    // Stays the answer when the dialog is destroyed during exec(); bResCb1 and bResCb2 then keep
    // the caller's values.
    int result = mrCancel;
    {
        // The inner block makes this scope object end before the dialog is deleted below.
        CurrentMessageDialogScope current(dialog);
        const int answer = dialog->exec();
        if (dialog) {
            result = answer;
            if (dialog->m_cb1)
                bResCb1 = dialog->m_cb1->isChecked();
            if (dialog->m_cb2)
                bResCb2 = dialog->m_cb2->isChecked();
        }
    }
    // If the parent has already deleted the dialog, the guard holds null and this delete does
    // nothing.
    delete dialog.data();
    return result;
}

// Mode 0 differs from msgDlgChecksumTypeMode, so the buttons keep their ordinary captions and
// order. The two locals only satisfy the reference parameters; with no boxes shown they are not
// written.
int MyMessageDlg::ask(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                      QWidget* parent)
{
    bool unused1 = false;
    bool unused2 = false;
    return ask(Msg, DlgType, Buttons, 0, false, false, unused1, unused2, 0, parent);
}
