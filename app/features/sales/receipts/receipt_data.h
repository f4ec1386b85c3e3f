#pragma once
// What a receipt shows, gathered from a sale and the session, and the naming
// rules of receipt files. Receipt texts are English in every language.

#include <QString>
#include <optional>
#include <vector>

#include "features/sales/models/sales_record.h"

namespace pazuno {

// card: the 100 mm card (saving and sharing); thermal: the 80 mm roll (printing).
enum class ReceiptLayout { card, thermal };
// "ReceiptLayout.card", "ReceiptLayout.thermal".
QString receiptLayoutText(ReceiptLayout layout);

// The session facts a receipt names: the shop and the signed-in user.
struct ReceiptSession {
    std::optional<QString> businessName;
    std::optional<QString> businessAddress;
    std::optional<QString> businessState;
    std::optional<QString> businessPhone;
    QString userFirstName;
    QString userLastName;
};

struct ReceiptLine {
    QString name;
    QString quantityText;  // "2 Carton", "1.5"
    double unitPrice = 0;
    double lineTotal = 0;
};

struct ReceiptData {
    QString status;  // the payment status trimmed and lower-cased
    QString businessName;
    QString businessAddress;
    QString businessPhone;
    QString receiptNo;
    QString dateText;
    QString customerName;
    QString customerPhone;
    QString servedBy;
    QString paymentLabel;
    std::vector<ReceiptLine> lines;
    double subtotal = 0;
    double total = 0;
    double paid = 0;
    double balance = 0;
    bool isCredit = false;

    static ReceiptData from(const Sale& sale, const ReceiptSession& session);
    // "bank_transfer" -> "Bank transfer", "pos" -> "POS", "" -> "Cash".
    static QString methodLabel(const QString& method);
};

namespace ReceiptNames {
// The first 6 characters of the sale id upper-cased; a shorter id unchanged; "-" without one.
QString receiptNo(const Sale& sale);
// "Receipt-AB12CD.pdf": the receipt number keeping only A-Z, a-z, 0-9, "_" and "-";
// "Receipt.pdf" when nothing is left.
QString suggestedFileName(const Sale& sale);
// Every amount on a receipt: "₦1,234.50".
QString naira(double amount);

// Where a save-dialog answer is written and as what.
struct SaveTarget {
    QString path;
    bool png = false;
    [[nodiscard]] QString mimeType() const;
};
// The chosen path's extension decides (".png" / ".pdf", any case); any other extension,
// or none, takes the chosen file type (pngTypeChosen). The expected extension is
// appended when the path does not already end in it: "x.doc" as PDF -> "x.doc.pdf".
SaveTarget saveTarget(const QString& chosenPath, bool pngTypeChosen);
}  // namespace ReceiptNames

}  // namespace pazuno
