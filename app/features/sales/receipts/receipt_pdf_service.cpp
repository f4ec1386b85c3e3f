/*
 * Makes receipts for sales and prints, saves or shares them. generate gathers the session's
 * details and images, lets the layout code build the document, and returns the painted PDF bytes;
 * the other coroutines carry those bytes to a viewer, a file dialog or the share client. Printed
 * and shared receipts go to separate folders, because printing clears old files from its own. The
 * methods read the service's options and fonts after some waits, so the service should outlive the
 * tasks it hands out, except where a method says otherwise.
 */
#include "features/sales/receipts/receipt_pdf_service.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <exception>

#include "core/config/settings.h"
#include "core/plugins/file_selector_client.h"
#include "core/plugins/printing_client.h"
#include "core/plugins/share_client.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/clock.h"
#include "core/utils/error_text.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/sales/receipts/receipt_files.h"
#include "features/sales/receipts/receipt_fonts.h"
#include "features/sales/receipts/receipt_layout.h"
#include "features/sales/receipts/receipt_painter.h"

namespace pazuno {

namespace {
// The two save types, in the dialog's order.
QList<SaveFileType> saveTypes() {
    // saveBytesAs compares the chosen type with the label "PNG image", so the two texts must
    // change together.
    return {{QStringLiteral("PDF"), QStringLiteral("application/pdf"), QStringLiteral("pdf")},
            {QStringLiteral("PNG image"), QStringLiteral("image/png"), QStringLiteral("png")}};
}
}  // namespace

// The base class is initialised before m_path, so the message is built from path before it is
// moved away.
ReceiptViewerUnavailable::ReceiptViewerUnavailable(QString path)
    : std::runtime_error(
          ("ReceiptViewerUnavailableException: no PDF app for " + path).toStdString()),
      m_path(std::move(path)) {}

NoShareTarget::NoShareTarget(QString path)
    : std::runtime_error(("Nothing on this desktop takes shared files: " + path).toStdString()),
      m_path(std::move(path)) {}

ReceiptPdfService::ReceiptPdfService() : ReceiptPdfService(Options()) {}
ReceiptPdfService::ReceiptPdfService(Options options) : m_options(std::move(options)) {}
ReceiptPdfService::~ReceiptPdfService() = default;

ReceiptPdfService& ReceiptPdfService::to() { return registry().find<ReceiptPdfService>(); }

QString ReceiptPdfService::assetFolder() const { return m_options.assetFolder; }

// Loaded on first use and then kept, so the returned reference stays valid across later calls.
const ReceiptFonts& ReceiptPdfService::fonts() {
    // A failed read keeps nothing, so the next render reads again.
    if (!m_fonts) m_fonts = std::make_unique<ReceiptFonts>(ReceiptFonts::load(assetFolder()));
    return *m_fonts;
}

// A session function in the options replaces the lookup entirely. Otherwise the details come from
// the signed-in business and user, and whatever is absent, even the whole controller, leaves its
// fields at their defaults.
ReceiptSession ReceiptPdfService::receiptSession() const {
    if (m_options.session) return m_options.session();
    ReceiptSession session;
    if (auto* auth = registry().maybeFind<AuthController>()) {
        if (const auto& business = auth->currentBusiness()) {
            session.businessName = business->name;
            session.businessAddress = business->address;
            session.businessState = business->state;
            session.businessPhone = business->phone;
        }
        if (const auto& user = auth->currentUser()) {
            session.userFirstName = user->firstName;
            session.userLastName = user->lastName;
        }
    }
    return session;
}

QCoro::Task<QByteArray> ReceiptPdfService::generate(Sale sale, ReceiptLayout layout) {
    // Fonts and receipt data are taken before any wait, so a failure to read the fonts ends the
    // task before a business logo is asked for.
    const ReceiptFonts& faces = fonts();
    const ReceiptData data = ReceiptData::from(sale, receiptSession());
    ReceiptImages images;
    // This branch has no wait in it; the business logo is only fetched for the card.
    if (layout == ReceiptLayout::thermal) {
        images.thermalLogo = receiptLogo(assetFolder(), 156, true);
        const ReceiptDocument doc =
            buildThermalReceipt(data, settings::value(settings::websiteHost));
        co_return paintReceiptPdf(doc, faces, images);
    }
    images.appLogo = receiptLogo(assetFolder(), 180, false);
    if (m_options.businessLogo) {
        auto logo = m_options.businessLogo();
        images.businessLogo = co_await logo;
    }
    // A null business logo turns the flag off, and the painter then puts the application's logo in
    // the header.
    const ReceiptDocument doc = buildCardReceipt(data, !images.businessLogo.isNull());
    // The fonts may have been read by another render meanwhile; faces stays valid.
    co_return paintReceiptPdf(doc, fonts(), images);
}

// Named after the clock's milliseconds since 1970, as in receipt_1700000000000.pdf, so two names
// made within the same millisecond are equal.
QString ReceiptPdfService::fileName() const {
    const QDateTime now = (m_options.clock ? *m_options.clock : Clock::system()).now();
    return QStringLiteral("receipt_%1.pdf").arg(now.toMSecsSinceEpoch());
}

namespace {
// A configured folder wins; an empty setting means the user's cache folder.
QString filesParent(const QString& configured) {
    if (!configured.isEmpty()) return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/pazuno");
}
}  // namespace

// Holds the PDFs made for printing, which printReceipt sweeps on each run. The folder is ensured
// on every call, so callers can write to the result at once.
QString ReceiptPdfService::desktopReceiptDir() {
    const QString folder =
        QDir(filesParent(m_options.filesParent)).filePath(QStringLiteral("pazuno_receipts"));
    ReceiptFiles::ensurePrivateFolder(folder);
    return folder;
}

QString ReceiptPdfService::sharedDir() {
    const QString folder =
        QDir(filesParent(m_options.filesParent)).filePath(QStringLiteral("pazuno_shared"));
    ReceiptFiles::ensurePrivateFolder(folder);
    return folder;
}

int ReceiptPdfService::cleanUpOldReceipts(const QString& folder) {
    const QDateTime now = (m_options.clock ? *m_options.clock : Clock::system()).now();
    // 86,400 seconds is one day: at 10:00 on Tuesday the limit is 10:00 on Monday.
    return ReceiptFiles::deleteOldPdfs(folder, now.addSecs(-86'400));
}

QCoro::Task<> ReceiptPdfService::printReceipt(Sale sale) {
    std::exception_ptr failure;
    try {
        auto rendering = generate(std::move(sale), ReceiptLayout::thermal);
        const QByteArray bytes = co_await rendering;
        qInfo().noquote() << QStringLiteral("Receipt PDF generated: %1 bytes.").arg(bytes.size());
        const QString folder = desktopReceiptDir();
        // The sweep comes before the new file is written, so it can only meet receipts of earlier
        // prints.
        cleanUpOldReceipts(folder);
        const QString path = ReceiptFiles::writeNewFile(folder, fileName(), bytes);
        qInfo().noquote() << "PDF saved to:" << path;
        auto opening = openOnDesktop(path);
        co_await opening;
    } catch (...) {
        // The failure is kept, logged after the handler and rethrown as the same exception, so a
        // caller can still catch ReceiptViewerUnavailable by its type. The PDF already written
        // stays in the folder.
        failure = std::current_exception();
    }
    if (failure) {
        qWarning().noquote() << "Print failed:" << errorText(failure);
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> ReceiptPdfService::openOnDesktop(QString path) {
    const PrintingClient client(m_options.messenger);
    auto opening = client.openPdf(path);
    const PdfOpenResult result = co_await opening;
    // Every other outcome counts as no viewer. The client's message goes only to the log, as the
    // exception carries just the path.
    if (result.outcome == PdfOpenResult::Outcome::opened) co_return;
    qWarning().noquote() << "Opening" << path << "failed:" << result.message;
    throw ReceiptViewerUnavailable(path);
}

QCoro::Task<std::optional<ReceiptFile>> ReceiptPdfService::save(Sale sale) {
    // Read before the sale is moved into generate, which leaves nothing dependable in it.
    const QString suggested = suggestedFileName(sale);
    auto rendering = generate(std::move(sale), ReceiptLayout::card);
    const QByteArray pdf = co_await rendering;
    auto saving = saveBytesAs(pdf, suggested);
    co_return co_await saving;
}

QCoro::Task<std::optional<ReceiptFile>> ReceiptPdfService::saveBytesAs(QByteArray pdf,
                                                                       QString suggestedName) {
    const FileSelectorClient dialog(m_options.messenger);
    auto asking = dialog.saveFile(suggestedName, saveTypes());
    const SaveLocation location = co_await asking;
    // Closed without a choice, or asked again while the dialog is still open (the open one
    // answers): nothing is written and nothing is said.
    if (location.outcome == SaveLocation::Outcome::cancelled ||
        location.outcome == SaveLocation::Outcome::busy)
        co_return std::nullopt;
    // Cancelled and busy were handled above, so this is a real failure of the dialog and is
    // reported as an error.
    if (!location.chosen())
        throw std::runtime_error("The save dialog could not be shown: " +
                                 location.message.toStdString());
    if (location.path.isEmpty()) co_return std::nullopt;
    const ReceiptNames::SaveTarget target = ReceiptNames::saveTarget(
        location.path, location.selectedType == QLatin1String("PNG image"));
    // Nothing is written before the bytes are complete.
    const QByteArray bytes = target.png ? pdfToPng(pdf, 250) : pdf;
    ReceiptFiles::replaceFile(target.path, bytes);
    qInfo().noquote() << "Receipt saved to:" << target.path;
    ReceiptFile written{target.path, target.mimeType()};
    co_return written;
}

QByteArray ReceiptPdfService::pdfToPng(const QByteArray& pdf, int dpi) {
    return receiptPdfToPng(pdf, dpi);
}

// An empty result means the receipt was shared; a file means nothing could take it and it was kept
// at that path. Other failures reach the caller as exceptions.
QCoro::Task<std::optional<ReceiptFile>> ReceiptPdfService::share(Sale sale) {
    const QString suggested = suggestedFileName(sale);
    auto rendering = generate(std::move(sale), ReceiptLayout::card);
    const QByteArray pdf = co_await rendering;
    try {
        // The bytes are passed as a copy, so they are still here to be written again below when
        // there is no target.
        auto sharing = shareBytes(pdf);
        co_await sharing;
        co_return std::nullopt;
    } catch (const NoShareTarget&) {
        // Kept where the user can take it from by hand, the caller says where: among the
        // shared receipts, which no print's clean-up touches.
    }
    const QString path = ReceiptFiles::writeNewFile(sharedDir(), suggested, pdf);
    qInfo().noquote() << "[ReceiptPdfService] Receipt kept instead of shared:" << path;
    ReceiptFile kept{path, QStringLiteral("application/pdf")};
    co_return kept;
}

// Uses the shared folder and a name from the clock, and has no wait inside, so shareBytes still
// reads the service only before its first real wait.
QCoro::Task<ReceiptFile> ReceiptPdfService::saveBytes(QByteArray pdf) {
    const QString path = ReceiptFiles::writeNewFile(sharedDir(), fileName(), pdf);
    qInfo().noquote() << "PDF saved to:" << path;
    ReceiptFile written{path, QStringLiteral("application/pdf")};
    co_return written;
}

QCoro::Task<> ReceiptPdfService::shareBytes(QByteArray pdf, std::optional<QString> fileName,
                                            QString mimeType) {
    // Taken before the first wait: nothing of the service is read after one.
    const ShareClient client(m_options.messenger);
    ReceiptFile file;
    // Without a name the file is written as a PDF named by the clock and the mimeType argument is
    // not used; with one, both name and type are the caller's.
    if (!fileName) {
        auto writing = saveBytes(pdf);
        file = co_await writing;
    } else {
        file = {ReceiptFiles::writeNewFile(sharedDir(), *fileName, pdf), mimeType};
    }
    QList<SharedFile> files{SharedFile{file.path, file.mimeType}};
    auto sharing =
        client.shareFiles(files, QString::fromLatin1(shareText), QString::fromLatin1(shareSubject));
    const ShareResult result = co_await sharing;
    if (result.ok) co_return;
    // Only this case removes the written copy, so the exception's path names a file that is gone.
    // After another failure the copy stays in the shared folder.
    if (result.noTarget) {
        // Not shared: the copy written for the share is not left behind.
        QFile::remove(file.path);
        throw NoShareTarget(file.path);
    }
    throw std::runtime_error("The receipt could not be shared: " + result.message.toStdString());
}

}  // namespace pazuno
