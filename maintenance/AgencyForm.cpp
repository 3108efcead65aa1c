/*
 * Runs the dialog that edits the single Agency record: its name, address, phone, bank, account and
 * seal picture. FormShow loads the record into m_record, which is the baseline both for change
 * detection and for the version sent with a store, and copies the seal bytes into m_seal. The seal
 * buttons change only m_seal, and nothing is written before OK. Typed builds the details from the
 * trimmed edits plus m_seal; MayAbandon and OkButtonClick compare that with the baseline. A store
 * refused as stale is retried only after the user agrees to overwrite.
 */
#include "maintenance/AgencyForm.h"

#include "ui/EditorKeys.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/Ui.h"

#include <QBuffer>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tev {

namespace {

// Side of the square seal preview; the picture is scaled 4 pixels smaller to sit inside the
// label's frame.
constexpr int kPreviewSize = 96;

// The length cap limits what can be typed, so an over-long value never reaches the store.
QLineEdit* MakeEdit(QWidget* parent, const QString& name, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

TFormAgency::TFormAgency(QWidget* parent) : TForm(parent) {
    setObjectName(u"FormAgency"_s);
    setWindowTitle(u"单位信息"_s);
    // A title and close button only, with no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* intro =
        new QLabel(u"打印的单据、凭证和报表在标题处显示单位名称和电话，单据上可盖单位印章。"_s, this);
    intro->setWordWrap(true);

    NameEdit = MakeEdit(this, u"NameEdit"_s, 100);
    AddressEdit = MakeEdit(this, u"AddressEdit"_s, 200);
    PhoneEdit = MakeEdit(this, u"PhoneEdit"_s, 60);
    BankEdit = MakeEdit(this, u"BankEdit"_s, 100);
    AccountEdit = MakeEdit(this, u"AccountEdit"_s, 60);

    SealPicture = new QLabel(this);
    SealPicture->setObjectName(u"SealPicture"_s);
    SealPicture->setFixedSize(kPreviewSize, kPreviewSize);
    SealPicture->setAlignment(Qt::AlignCenter);
    SealPicture->setFrameShape(QFrame::StyledPanel);
    SealChooseButton = new QPushButton(u"选择图片…"_s, this);
    SealChooseButton->setObjectName(u"SealChooseButton"_s);
    // Not auto-default, so Enter in an edit presses OK rather than a seal button.
    SealChooseButton->setAutoDefault(false);
    SealClearButton = new QPushButton(u"清除"_s, this);
    SealClearButton->setObjectName(u"SealClearButton"_s);
    SealClearButton->setAutoDefault(false);
    auto* sealNote = new QLabel(u"印章图片保存在数据库中，\n随数据备份和恢复。"_s, this);
    auto* sealButtons = new QVBoxLayout;
    sealButtons->addWidget(SealChooseButton);
    sealButtons->addWidget(SealClearButton);
    sealButtons->addWidget(sealNote);
    sealButtons->addStretch(1);
    auto* sealRow = new QHBoxLayout;
    sealRow->addWidget(SealPicture);
    sealRow->addLayout(sealButtons);
    sealRow->addStretch(1);

    auto* form = new QFormLayout;
    form->addRow(u"单位名称："_s, NameEdit);
    form->addRow(u"地　　址："_s, AddressEdit);
    form->addRow(u"电　　话："_s, PhoneEdit);
    form->addRow(u"开户银行："_s, BankEdit);
    form->addRow(u"银行帐号："_s, AccountEdit);
    form->addRow(u"印章图片："_s, sealRow);

    OkButton = new QPushButton(u"确定"_s, this);
    OkButton->setObjectName(u"OkButton"_s);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(u"取消"_s, this);
    CancelButton->setObjectName(u"CancelButton"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HistoryButton());
    buttons->addWidget(ChangedElsewhereLine(), 1);
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addWidget(intro);
    column->addLayout(form);
    column->addLayout(buttons);
    setFixedWidth(480);

    connect(SealChooseButton, &QPushButton::clicked, this, &TFormAgency::SealChooseButtonClick);
    connect(SealClearButton, &QPushButton::clicked, this, &TFormAgency::SealClearButtonClick);
    connect(OkButton, &QPushButton::clicked, this, &TFormAgency::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TForm::Cancel);
}

void TFormAgency::FormShow() {
    const Result<AgencyRecord> read = LoadAgency(Db());
    // On a failed load the message is shown and the dialog closes, so it never opens with empty
    // fields.
    if (!read) {
        ShowOutcome(this, read);
        reject();
        return;
    }
    // Kept as the baseline: Typed is compared with it, and its version goes with each store.
    m_record = read.value;
    const AgencyDetails& d = m_record.details;
    NameEdit->setText(d.name);
    AddressEdit->setText(d.address);
    PhoneEdit->setText(d.phone);
    BankEdit->setText(d.bank);
    AccountEdit->setText(d.account);
    // A working copy of the seal; the buttons change only this until OK.
    m_seal = d.seal;
    ShowSeal();
    WatchRecord(u"Agency"_s, 1);
    FocusControl(NameEdit);
}

AgencyDetails TFormAgency::Typed() const {
    // Trimming means spaces at the ends never count as a change: "  Name " equals "Name".
    return {NameEdit->text().trimmed(), AddressEdit->text().trimmed(), PhoneEdit->text().trimmed(),
            BankEdit->text().trimmed(), AccountEdit->text().trimmed(), m_seal};
}

bool TFormAgency::MayAbandon() {
    // Asks only when something differs from what was loaded.
    return Typed() == m_record.details || AskAbandonChanges(this);
}

void TFormAgency::ShowSeal() {
    QImage image;
    // Empty bytes are not decoded at all; bytes that do not decode leave the image null.
    if (!m_seal.isEmpty()) image = QImage::fromData(m_seal);
    if (image.isNull()) {
        SealPicture->setPixmap(QPixmap());
        // "（无）" means no seal, while "（无法显示）" means stored bytes that cannot be decoded.
        SealPicture->setText(m_seal.isEmpty() ? u"（无）"_s : u"（无法显示）"_s);
    } else {
        SealPicture->setPixmap(QPixmap::fromImage(
            image.scaled(kPreviewSize - 4, kPreviewSize - 4, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    // Clearing is offered only when there is a seal to clear.
    SealClearButton->setEnabled(!m_seal.isEmpty());
}

bool TFormAgency::UseSealFile(const QString& path) {
    QImageReader reader(path);
    // Applies the file's orientation metadata, so a rotated photo is stored upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        TheUi().Message(this, u"无法读取图片文件：%1"_s.arg(path));
        return false;
    }
    // Shrinks only an image larger than kSealPixels on either side, keeping its shape: a 2:1 image
    // becomes kSealPixels wide and half as tall.
    if (image.width() > kSealPixels || image.height() > kSealPixels)
        image = image.scaled(kSealPixels, kSealPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    // Whatever the source format, the seal is re-encoded as PNG; a failed encode shows the same
    // message as an unreadable file.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        TheUi().Message(this, u"无法读取图片文件：%1"_s.arg(path));
        return false;
    }
    // m_seal is replaced only after reading and encoding have both succeeded, so a failure keeps
    // the previous seal.
    m_seal = png;
    ShowSeal();
    return true;
}

void TFormAgency::SealChooseButtonClick() {
    const QString path =
        TheUi().ChooseOpenFile(this, u"选择印章图片"_s, DataDir, u"图片 (*.png *.jpg *.jpeg *.bmp *.gif)"_s);
    // An empty path means the file dialog was cancelled.
    if (!path.isEmpty()) UseSealFile(path);
}

void TFormAgency::SealClearButtonClick() {
    m_seal.clear();
    ShowSeal();
}

void TFormAgency::OkButtonClick() {
    const AgencyDetails typed = Typed();
    // Closing without a write when nothing changed avoids an audit entry and a version change.
    if (typed == m_record.details) {
        accept();
        return;
    }
    // The version loaded goes with the store; if another user changed the row since, the store
    // comes back Stale.
    Outcome stored = StoreAgency(Db(), typed, m_record.stamp.version, CurrentUser);
    if (stored.kind == Outcome::Stale) {
        if (!OverwriteAfterAsking(
                this, stored, m_record, [] { return LoadAgency(Db()); }, AgencyChanges))
            return;
        stored = StoreAgency(Db(), typed, m_record.stamp.version, CurrentUser);
    }
    // Any other failure is shown and the dialog stays open, so the edits are not lost.
    if (!stored) {
        ShowOutcome(this, stored);
        return;
    }
    // The baseline now matches what was stored, and its version is advanced by one.
    m_record.details = typed;
    ++m_record.stamp.version;
    accept();
}

} // namespace tev
