#pragma once
// Receipts of recorded sales: rendered as PDF in the 80 mm thermal or 100 mm card
// layout, printed (the thermal receipt opened in the desktop's PDF viewer), saved
// where the user chooses as PDF or PNG, or shared (the card receipt as PDF).
//
// Receipt files are written into per-user private folders (0700) under the user's
// cache folder, as new 0600 files: "pazuno_receipts" for prints (files older than a
// day are removed before each print, and only there), and "pazuno_shared" for shares and
// for the receipts a desktop without a share target keeps instead.
//
// Registered at start-up; screens reach it through ReceiptPdfService::to(). Failures
// are thrown: ReceiptViewerUnavailable when no PDF viewer is installed, std::exception
// for everything else (its what() is for the log; screens show their own text).

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "features/sales/models/sales_record.h"
#include "features/sales/receipts/receipt_data.h"
#include "pazuno/engine/channels.h"

namespace pazuno {

class Clock;
class ReceiptFonts;

// No application on this computer opens PDF files; the receipt stays at path.
class ReceiptViewerUnavailable : public std::runtime_error {
public:
    explicit ReceiptViewerUnavailable(QString path);
    [[nodiscard]] const QString& path() const { return m_path; }

private:
    QString m_path;
};

// A written receipt file.
struct ReceiptFile {
    QString path;
    QString mimeType;  // "application/pdf" or "image/png"
};

// Nothing on this desktop takes shared files (see ShareClient); the receipt's file at
// path was not shared.
class NoShareTarget : public std::runtime_error {
public:
    explicit NoShareTarget(QString path);
    [[nodiscard]] const QString& path() const { return m_path; }

private:
    QString m_path;
};

class ReceiptPdfService {
public:
    struct Options {
        // Where the fonts and the logo are (start-up gives the bundle's assets folder); empty:
        // the working folder.
        QString assetFolder;
        // The plug-in channels (printing, sharing, save dialog); null: the default messenger.
        engine::ChannelMessenger* messenger = nullptr;
        // null: the system clock.
        Clock* clock = nullptr;
        // The folder holding the private receipt folders; empty: the per-user cache folder.
        QString filesParent;
        // The shop and user a receipt names; null: the signed-in session.
        std::function<ReceiptSession()> session;
        // The shop's logo for the card header, or a null image; null: none.
        std::function<QCoro::Task<QImage>()> businessLogo;
    };

    static constexpr auto viewerUnavailableText =
        "No app on this computer can open PDFs. Install a PDF viewer, or use Save receipt instead.";
    static constexpr auto viewerUnavailableHausa =
        "Babu manhajar da za ta buɗe PDF a wannan kwamfuta. Ku saka manhajar karanta PDF, ko ku "
        "yi amfani da Ajiye rasit.";
    static constexpr auto shareText = "Your receipt. Powered by Pazuno.";
    static constexpr auto shareSubject = "Receipt";

    ReceiptPdfService();
    explicit ReceiptPdfService(Options options);
    ~ReceiptPdfService();
    ReceiptPdfService(const ReceiptPdfService&) = delete;
    ReceiptPdfService& operator=(const ReceiptPdfService&) = delete;

    // The registered service (throws ServiceNotRegistered when none is).
    static ReceiptPdfService& to();

    // The PDF bytes of the sale's receipt.
    QCoro::Task<QByteArray> generate(Sale sale, ReceiptLayout layout = ReceiptLayout::card);

    // Renders the thermal receipt, writes it into the receipts folder (after removing
    // receipts older than 24 hours) and opens it in the desktop's PDF viewer. Throws
    // ReceiptViewerUnavailable when no viewer is installed or none took the file.
    QCoro::Task<> printReceipt(Sale sale);
    // Opens path in the desktop's PDF viewer; throws ReceiptViewerUnavailable.
    QCoro::Task<> openOnDesktop(QString path);

    // Asks where to save the card receipt (suggesting suggestedFileName) and writes it
    // as PDF or PNG; none when the dialog was closed without a choice or another save
    // dialog is still open.
    QCoro::Task<std::optional<ReceiptFile>> save(Sale sale);
    QCoro::Task<std::optional<ReceiptFile>> saveBytesAs(QByteArray pdf, QString suggestedName);

    // Writes the card receipt into the shared-files folder and hands it to the desktop.
    // Where nothing on this desktop takes shared files, the receipt is kept in the
    // shared-files folder instead (as suggestedFileName, "-2"... when taken) and that file is
    // returned; none when it was shared.
    QCoro::Task<std::optional<ReceiptFile>> share(Sale sale);
    // Throws NoShareTarget (its file removed again) when nothing on this desktop takes
    // shared files.
    QCoro::Task<> shareBytes(QByteArray pdf, std::optional<QString> fileName = std::nullopt,
                             QString mimeType = QStringLiteral("application/pdf"));
    // Writes pdf into the shared-files folder under fileName().
    QCoro::Task<ReceiptFile> saveBytes(QByteArray pdf);

    // PNG bytes of the first page at dpi (a card receipt at 250 dpi is about 984 px wide).
    static QByteArray pdfToPng(const QByteArray& pdf, int dpi = 250);

    // The receipts folder, created private when absent.
    QString desktopReceiptDir();
    // The folder of shared receipts, created private when absent.
    QString sharedDir();
    // Deletes ".pdf" files in folder modified more than 24 hours ago; never throws.
    int cleanUpOldReceipts(const QString& folder);

    // "receipt_" + the clock's epoch milliseconds + ".pdf".
    [[nodiscard]] QString fileName() const;
    static QString suggestedFileName(const Sale& sale) {
        return ReceiptNames::suggestedFileName(sale);
    }
    static QString receiptNo(const Sale& sale) { return ReceiptNames::receiptNo(sale); }

    // The faces, read once per run (a failed read is tried again by the next render).
    const ReceiptFonts& fonts();
    [[nodiscard]] QString assetFolder() const;

private:
    ReceiptSession receiptSession() const;

    Options m_options;
    std::unique_ptr<ReceiptFonts> m_fonts;
};

}  // namespace pazuno
