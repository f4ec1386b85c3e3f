/*
 * Holds a fixed table that pairs what a cashier typed at checkout with the exact text expected
 * from it, and has no logic of its own. A case picks a cart by name and fills in the form; from
 * those two inputs follow the request body, the queued payload and a dump of the local rows. The
 * three texts describe one sale, so a changed amount, name or status has to be changed in all of
 * them together. Time is part of the text too: each case is fixed at 2026-03-02T10:00:00Z, so the
 * checkout must run on a clock set to that moment.
 */
#pragma once
// What the till sent and stored for a table of checkouts, recorded from the build
// that read the sale field by field from an untyped map: the body of POST "/sales",
// the stored "sale.create" payload, and the local rows with the sale shown (random
// row ids left out, the operation id written as OP). Every later build must send and
// store the same bytes: the server and the queue rows already stored depend on them.
// The sale shown (each case's last line) is stored nowhere: it is what the screens read,
// with the balance the sale's debt holds and no name for a sale recorded without one.

#include <array>

namespace checkout_bytes {

// One checkout, as input (cart and form) and expected output (body, queued and rows). The entries
// below are filled in by position, and five of the six members are plain C strings, so two texts
// in the wrong order still compile and show up only as a failed comparison. Keep the member order
// and the entry order in step. The pointers refer to string literals, which live as long as the
// program, so nothing here is owned or freed. The form takes up to seven strings: an eighth does
// not compile, while a missing one leaves a null pointer, so an untouched field is written as "".
struct Case {
    // Says which rule the case is there for, and is the quickest way to tell which entry a failure
    // belongs to. The names are all different; keep them so, since several cases share a cart and
    // differ only in the form. "part payment", "paid, walk-in" and "unknown status, no name", for
    // instance, all sell the same single line of 5000, and only the name and the form tell them
    // apart at a glance.
    const char* name;
    // Must match a preset exactly, as the contents of the cart appear here only through the
    // expected texts. Three are used. "one piece" is 2 x 2500 = 5000. "cartons and loose" is 3
    // cartons x 12000 plus 2 x 1250.5, so 36000 + 2501 = 38501. "fractions" is 1.5 kg x 800 plus
    // 12 x 150.75, so 1200 + 1809 = 3009. Money follows unitQuantity and not quantity: the carton
    // line has quantity 36 and unitQuantity 3, twelve to the carton, and its subtotal is 36000.
    // Changing a preset changes the expected texts of each case that uses it.
    const char* cart;  // a preset cart of the test
    // status, method, name, phone, e-mail, amount paid, notes: as typed
    std::array<const char*, 7> form;
    // Compact JSON in which the order of the keys counts as much as the values. Whole numbers
    // carry no decimal point (5000, 36) and others keep their fraction (1250.5, 1500.25). A
    // customer field or note that is blank after trimming is left out altogether, not sent as ""
    // or null: "part payment" has a name and phone but no customerEmail key. An item sold without
    // a unit likewise has no "unit" key, as product p2 shows. The customer keys and the notes come
    // after createdAt, so a sale without them ends at createdAt.
    const char* body;
    // The same text as body with one more key at the end, "cashierId":null, in every case. The
    // null is written out, unlike the blank customer fields, which stay absent here as well. As
    // the rest is identical, an edit to body needs the same edit here. The payload is kept apart
    // from the sync_queue line in rows, which lists the other columns of the queue row but not the
    // payload, so a difference in the stored JSON shows up only in this member.
    const char* queued;
    // Lines are parted by "\n" with none after the last, in a fixed order: sales, one sale_items
    // line per cart line, debts if there is one, sync_queue, then the sale as JSON. Amounts print
    // as doubles here (5000.0 where body has 5000), and an empty column is NULL. The moment
    // appears three ways: created_at in seconds (1772445600), the receipt number in milliseconds
    // (REC-1772445600000) and createdAt as ISO text. A blank phone is NULL in the sales row but ""
    // in the sale shown. outstandingBalance is null exactly when there is no debts line.
    const char* rows;  // one line per row, then the sale
};

// Status and method are trimmed and put in lower case (" Partial " gives partial), and when blank
// become paid and cash. A paid sale with no amount typed counts as paid in full. Partial and
// pending sales get a debt of total less paid: 5000 - 2000 = 3000, 38501 - 1500.25 = 37000.75, and
// 3009 - 0 = 3009. The unknown status "layaway" is kept as typed, with its 300 paid and no debt.
// With no name it is sent as "Walk-in Customer", whereas a paid sale without a name sends none.
// Neighbouring literals join without a separator, so where a text is split has no meaning.
inline const Case cases[] = {
    {"paid, walk-in",
     "one piece",
     {"paid", "cash", "", "", "", "", ""},
     R"({"paymentMethod":"cash","paymentStatus":"paid","amountPaid":5000,"totalAmount":5000,)"
     R"("items":[{"productId":"p1","productName":"Product p1","quantity":2,"costPrice":1800,)"
     R"("unit":"Piece","unitQuantity":2,"unitPrice":2500}],"createdAt":"2026-03-02T10:00:00.000Z"})",
     R"({"paymentMethod":"cash","paymentStatus":"paid","amountPaid":5000,"totalAmount":5000,)"
     R"("items":[{"productId":"p1","productName":"Product p1","quantity":2,"costPrice":1800,)"
     R"("unit":"Piece","unitQuantity":2,"unitPrice":2500}],"createdAt":"2026-03-02T10:00:00.000Z",)"
     R"("cashierId":null})",
     R"(sales id=OP,receipt_number=REC-1772445600000,remote_id=NULL,customer_name=NULL,customer_phone=NULL,)"
     R"(total_amount=5000.0,discount_amount=0.0,tax_amount=0.0,amount_paid=5000.0,payment_method=cash,)"
     R"(payment_status=paid,cashier_id=NULL,cashier_name=Cashier,salesperson_id=NULL,created_at=1772445600,)"
     R"(synced=0)"
     "\n"
     R"(sale_items sale_id=OP,product_id=p1,product_name=Product p1,unit_price=2500.0,quantity=2.0,)"
     R"(subtotal=5000.0,unit=Piece,unit_quantity=2.0)"
     "\n"
     R"(sync_queue operation_id=OP,type=sale.create,client_timestamp=1772445600,sync_status=pending,)"
     R"(server_id=NULL,retry_count=0,conflict_message=NULL,next_retry_at=NULL)"
     "\n"
     R"(sale {"id":"OP","businessId":"","createdBy":"","createdByDetails":{"id":"","name":"Cashier",)"
     R"("role":"staff"},"items":[{"productId":"p1","productName":"Product p1","quantity":2.0,)"
     R"("unitPrice":2500.0,"costPrice":1800.0,"unit":"Piece","unitQuantity":2.0}],"subtotal":5000.0,)"
     R"("totalCost":0,"totalAmount":5000.0,"profit":0,"amountPaid":5000.0,"outstandingBalance":null,)"
     R"("debtId":null,"customerName":null,"customerPhone":"","customerEmail":"",)"
     R"("paymentStatus":"paid","paymentMethod":"cash","notes":"","createdAt":"2026-03-02T10:00:00.000Z",)"
     R"("updatedAt":null,"isSynced":false,"syncStatus":"pending"})"},
    {"paid, customer and notes",
     "cartons and loose",
     {"paid", " Transfer ", "  Ada Obi ", " 08012345678 ", " ada@example.com ", "", " thanks "},
     R"({"paymentMethod":"transfer","paymentStatus":"paid","amountPaid":38501,"totalAmount":38501,)"
     R"("items":[{"productId":"p1","productName":"Product p1","quantity":36,"costPrice":9000.5,)"
     R"("unit":"Carton","unitQuantity":3,"unitPrice":12000},{"productId":"p2","productName":"Product p2",)"
     R"("quantity":2,"costPrice":1000,"unitQuantity":2,"unitPrice":1250.5}],"createdAt":"2026-03-02T10:00:00.000Z",)"
     R"("customerName":"Ada Obi","customerPhone":"08012345678","customerEmail":"ada@example.com",)"
     R"("notes":"thanks"})",
     R"({"paymentMethod":"transfer","paymentStatus":"paid","amountPaid":38501,"totalAmount":38501,)"
     R"("items":[{"productId":"p1","productName":"Product p1","quantity":36,"costPrice":9000.5,)"
     R"("unit":"Carton","unitQuantity":3,"unitPrice":12000},{"productId":"p2","productName":"Product p2",)"
     R"("quantity":2,"costPrice":1000,"unitQuantity":2,"unitPrice":1250.5}],"createdAt":"2026-03-02T10:00:00.000Z",)"
     R"("customerName":"Ada Obi","customerPhone":"08012345678","customerEmail":"ada@example.com",)"
     R"("notes":"thanks","cashierId":null})",
     R"(sales id=OP,receipt_number=REC-1772445600000,remote_id=NULL,customer_name=Ada Obi,)"
     R"(customer_phone=08012345678,total_amount=38501.0,discount_amount=0.0,tax_amount=0.0,)"
     R"(amount_paid=38501.0,payment_method=transfer,payment_status=paid,cashier_id=NULL,cashier_name=Cashier,)"
     R"(salesperson_id=NULL,created_at=1772445600,synced=0)"
     "\n"
     R"(sale_items sale_id=OP,product_id=p1,product_name=Product p1,unit_price=12000.0,quantity=36.0,)"
     R"(subtotal=36000.0,unit=Carton,unit_quantity=3.0)"
     "\n"
     R"(sale_items sale_id=OP,product_id=p2,product_name=Product p2,unit_price=1250.5,quantity=2.0,)"
     R"(subtotal=2501.0,unit=NULL,unit_quantity=2.0)"
     "\n"
     R"(sync_queue operation_id=OP,type=sale.create,client_timestamp=1772445600,sync_status=pending,)"
     R"(server_id=NULL,retry_count=0,conflict_message=NULL,next_retry_at=NULL)"
     "\n"
     R"(sale {"id":"OP","businessId":"","createdBy":"","createdByDetails":{"id":"","name":"Cashier",)"
     R"("role":"staff"},"items":[{"productId":"p1","productName":"Product p1","quantity":36.0,)"
     R"("unitPrice":12000.0,"costPrice":9000.5,"unit":"Carton","unitQuantity":3.0},{"productId":"p2",)"
     R"("productName":"Product p2","quantity":2.0,"unitPrice":1250.5,"costPrice":1000.0,"unitQuantity":2.0}],)"
     R"("subtotal":38501.0,"totalCost":0,"totalAmount":38501.0,"profit":0,"amountPaid":38501.0,)"
     R"("outstandingBalance":null,"debtId":null,"customerName":"Ada Obi","customerPhone":"08012345678",)"
     R"("customerEmail":"ada@example.com","paymentStatus":"paid","paymentMethod":"transfer",)"
     R"("notes":"thanks","createdAt":"2026-03-02T10:00:00.000Z","updatedAt":null,"isSynced":false,)"
     R"("syncStatus":"pending"})"},
    {"part payment",
     "one piece",
     {"partial", "pos", "Ada", "080", "", "2000", ""},
     R"({"paymentMethod":"pos","paymentStatus":"partial","amountPaid":2000,"totalAmount":5000,)"
     R"("items":[{"productId":"p1","productName":"Product p1","quantity":2,"costPrice":1800,)"
     R"("unit":"Piece","unitQuantity":2,"unitPrice":2500}],"createdAt":"2026-03-02T10:00:00.000Z",)"
     R"("customerName":"Ada","customerPhone":"080"})",
     R"({"paymentMethod":"pos","paymentStatus":"partial","amountPaid":2000,"totalAmount":5000,)"
     R"("items":[{"productId":"p1","productName":"Product p1","quantity":2,"costPrice":1800,)"
     R"("unit":"Piece","unitQuantity":2,"unitPrice":2500}],"createdAt":"2026-03-02T10:00:00.000Z",)"
     R"("customerName":"Ada","customerPhone":"080","cashierId":null})",
     R"(sales id=OP,receipt_number=REC-1772445600000,remote_id=NULL,customer_name=Ada,customer_phone=080,)"
     R"(total_amount=5000.0,discount_amount=0.0,tax_amount=0.0,amount_paid=2000.0,payment_method=pos,)"
     R"(payment_status=partial,cashier_id=NULL,cashier_name=Cashier,salesperson_id=NULL,created_at=1772445600,)"
     R"(synced=0)"
     "\n"
     R"(sale_items sale_id=OP,product_id=p1,product_name=Product p1,unit_price=2500.0,quantity=2.0,)"
     R"(subtotal=5000.0,unit=Piece,unit_quantity=2.0)"
     "\n"
     R"(debts id=OP,remote_id=NULL,customer_name=Ada,customer_phone=080,customer_address=NULL,)"
     R"(total_amount=5000.0,outstanding_balance=3000.0,status=partial,created_at=1772445600,)"
     R"(updated_at=1772445600,synced=0)"
     "\n"
     R"(sync_queue operation_id=OP,type=sale.create,client_timestamp=1772445600,sync_status=pending,)"
     R"(server_id=NULL,retry_count=0,conflict_message=NULL,next_retry_at=NULL)"
     "\n"
     R"(sale {"id":"OP","businessId":"","createdBy":"","createdByDetails":{"id":"","name":"Cashier",)"
     R"("role":"staff"},"items":[{"productId":"p1","productName":"Product p1","quantity":2.0,)"
     R"("unitPrice":2500.0,"costPrice":1800.0,"unit":"Piece","unitQuantity":2.0}],"subtotal":5000.0,)"
     R"("totalCost":0,"totalAmount":5000.0,"profit":0,"amountPaid":2000.0,"outstandingBalance":3000.0,)"
     R"("debtId":null,"customerName":"Ada","customerPhone":"080","customerEmail":"","paymentStatus":"partial",)"
     R"("paymentMethod":"pos","notes":"","createdAt":"2026-03-02T10:00:00.000Z","updatedAt":null,)"
     R"("isSynced":false,"syncStatus":"pending"})"},
    {"credit",
     "fractions",
     {"pending", "card", "Bola", "0803", "bola@example.ng", "", "pay friday"},
     R"({"paymentMethod":"card","paymentStatus":"pending","amountPaid":0,"totalAmount":3009,)"
     R"("items":[{"productId":"p3","productName":"Product p3","quantity":1.5,"costPrice":600.25,)"
     R"("unit":"kg","unitQuantity":1.5,"unitPrice":800},{"productId":"p4","productName":"Product p4",)"
     R"("quantity":12,"costPrice":100,"unit":"Piece","unitQuantity":12,"unitPrice":150.75}],)"
     R"("createdAt":"2026-03-02T10:00:00.000Z","customerName":"Bola","customerPhone":"0803",)"
     R"("customerEmail":"bola@example.ng","notes":"pay friday"})",
     R"({"paymentMethod":"card","paymentStatus":"pending","amountPaid":0,"totalAmount":3009,)"
     R"("items":[{"productId":"p3","productName":"Product p3","quantity":1.5,"costPrice":600.25,)"
     R"("unit":"kg","unitQuantity":1.5,"unitPrice":800},{"productId":"p4","productName":"Product p4",)"
     R"("quantity":12,"costPrice":100,"unit":"Piece","unitQuantity":12,"unitPrice":150.75}],)"
     R"("createdAt":"2026-03-02T10:00:00.000Z","customerName":"Bola","customerPhone":"0803",)"
     R"("customerEmail":"bola@example.ng","notes":"pay friday","cashierId":null})",
     R"(sales id=OP,receipt_number=REC-1772445600000,remote_id=NULL,customer_name=Bola,customer_phone=0803,)"
     R"(total_amount=3009.0,discount_amount=0.0,tax_amount=0.0,amount_paid=0.0,payment_method=card,)"
     R"(payment_status=pending,cashier_id=NULL,cashier_name=Cashier,salesperson_id=NULL,created_at=1772445600,)"
     R"(synced=0)"
     "\n"
     R"(sale_items sale_id=OP,product_id=p3,product_name=Product p3,unit_price=800.0,quantity=1.5,)"
     R"(subtotal=1200.0,unit=kg,unit_quantity=1.5)"
     "\n"
     R"(sale_items sale_id=OP,product_id=p4,product_name=Product p4,unit_price=150.75,quantity=12.0,)"
     R"(subtotal=1809.0,unit=Piece,unit_quantity=12.0)"
     "\n"
     R"(debts id=OP,remote_id=NULL,customer_name=Bola,customer_phone=0803,customer_address=NULL,)"
     R"(total_amount=3009.0,outstanding_balance=3009.0,status=pending,created_at=1772445600,)"
     R"(updated_at=1772445600,synced=0)"
     "\n"
     R"(sync_queue operation_id=OP,type=sale.create,client_timestamp=1772445600,sync_status=pending,)"
     R"(server_id=NULL,retry_count=0,conflict_message=NULL,next_retry_at=NULL)"
     "\n"
     R"(sale {"id":"OP","businessId":"","createdBy":"","createdByDetails":{"id":"","name":"Cashier",)"
     R"("role":"staff"},"items":[{"productId":"p3","productName":"Product p3","quantity":1.5,)"
     R"("unitPrice":800.0,"costPrice":600.25,"unit":"kg","unitQuantity":1.5},{"productId":"p4",)"
     R"("productName":"Product p4","quantity":12.0,"unitPrice":150.75,"costPrice":100.0,"unit":"Piece",)"
     R"("unitQuantity":12.0}],"subtotal":3009.0,"totalCost":0,"totalAmount":3009.0,"profit":0,)"
     R"("amountPaid":0.0,"outstandingBalance":3009.0,"debtId":null,"customerName":"Bola","customerPhone":"0803",)"
     R"("customerEmail":"bola@example.ng","paymentStatus":"pending","paymentMethod":"card",)"
     R"("notes":"pay friday","createdAt":"2026-03-02T10:00:00.000Z","updatedAt":null,"isSynced":false,)"
     R"("syncStatus":"pending"})"},
    {"several units, part payment in kobo",
     "cartons and loose",
     {" Partial ", "CARD", " Chidi ", " 0805 ", "", "1500.25", ""},
     R"({"paymentMethod":"card","paymentStatus":"partial","amountPaid":1500.25,"totalAmount":38501,)"
     R"("items":[{"productId":"p1","productName":"Product p1","quantity":36,"costPrice":9000.5,)"
     R"("unit":"Carton","unitQuantity":3,"unitPrice":12000},{"productId":"p2","productName":"Product p2",)"
     R"("quantity":2,"costPrice":1000,"unitQuantity":2,"unitPrice":1250.5}],"createdAt":"2026-03-02T10:00:00.000Z",)"
     R"("customerName":"Chidi","customerPhone":"0805"})",
     R"({"paymentMethod":"card","paymentStatus":"partial","amountPaid":1500.25,"totalAmount":38501,)"
     R"("items":[{"productId":"p1","productName":"Product p1","quantity":36,"costPrice":9000.5,)"
     R"("unit":"Carton","unitQuantity":3,"unitPrice":12000},{"productId":"p2","productName":"Product p2",)"
     R"("quantity":2,"costPrice":1000,"unitQuantity":2,"unitPrice":1250.5}],"createdAt":"2026-03-02T10:00:00.000Z",)"
     R"("customerName":"Chidi","customerPhone":"0805","cashierId":null})",
     R"(sales id=OP,receipt_number=REC-1772445600000,remote_id=NULL,customer_name=Chidi,customer_phone=0805,)"
     R"(total_amount=38501.0,discount_amount=0.0,tax_amount=0.0,amount_paid=1500.25,payment_method=card,)"
     R"(payment_status=partial,cashier_id=NULL,cashier_name=Cashier,salesperson_id=NULL,created_at=1772445600,)"
     R"(synced=0)"
     "\n"
     R"(sale_items sale_id=OP,product_id=p1,product_name=Product p1,unit_price=12000.0,quantity=36.0,)"
     R"(subtotal=36000.0,unit=Carton,unit_quantity=3.0)"
     "\n"
     R"(sale_items sale_id=OP,product_id=p2,product_name=Product p2,unit_price=1250.5,quantity=2.0,)"
     R"(subtotal=2501.0,unit=NULL,unit_quantity=2.0)"
     "\n"
     R"(debts id=OP,remote_id=NULL,customer_name=Chidi,customer_phone=0805,customer_address=NULL,)"
     R"(total_amount=38501.0,outstanding_balance=37000.75,status=partial,created_at=1772445600,)"
     R"(updated_at=1772445600,synced=0)"
     "\n"
     R"(sync_queue operation_id=OP,type=sale.create,client_timestamp=1772445600,sync_status=pending,)"
     R"(server_id=NULL,retry_count=0,conflict_message=NULL,next_retry_at=NULL)"
     "\n"
     R"(sale {"id":"OP","businessId":"","createdBy":"","createdByDetails":{"id":"","name":"Cashier",)"
     R"("role":"staff"},"items":[{"productId":"p1","productName":"Product p1","quantity":36.0,)"
     R"("unitPrice":12000.0,"costPrice":9000.5,"unit":"Carton","unitQuantity":3.0},{"productId":"p2",)"
     R"("productName":"Product p2","quantity":2.0,"unitPrice":1250.5,"costPrice":1000.0,"unitQuantity":2.0}],)"
     R"("subtotal":38501.0,"totalCost":0,"totalAmount":38501.0,"profit":0,"amountPaid":1500.25,)"
     R"("outstandingBalance":37000.75,"debtId":null,"customerName":"Chidi","customerPhone":"0805",)"
     R"("customerEmail":"","paymentStatus":"partial","paymentMethod":"card","notes":"","createdAt":"2026-03-02T10:00:00.000Z",)"
     R"("updatedAt":null,"isSynced":false,"syncStatus":"pending"})"},
    {"unknown status, no name",
     "one piece",
     {"layaway", "cash", "", "", "", "300", ""},
     R"({"paymentMethod":"cash","paymentStatus":"layaway","amountPaid":300,"totalAmount":5000,)"
     R"("items":[{"productId":"p1","productName":"Product p1","quantity":2,"costPrice":1800,)"
     R"("unit":"Piece","unitQuantity":2,"unitPrice":2500}],"createdAt":"2026-03-02T10:00:00.000Z",)"
     R"("customerName":"Walk-in Customer"})",
     R"({"paymentMethod":"cash","paymentStatus":"layaway","amountPaid":300,"totalAmount":5000,)"
     R"("items":[{"productId":"p1","productName":"Product p1","quantity":2,"costPrice":1800,)"
     R"("unit":"Piece","unitQuantity":2,"unitPrice":2500}],"createdAt":"2026-03-02T10:00:00.000Z",)"
     R"("customerName":"Walk-in Customer","cashierId":null})",
     R"(sales id=OP,receipt_number=REC-1772445600000,remote_id=NULL,customer_name=Walk-in Customer,)"
     R"(customer_phone=NULL,total_amount=5000.0,discount_amount=0.0,tax_amount=0.0,amount_paid=300.0,)"
     R"(payment_method=cash,payment_status=layaway,cashier_id=NULL,cashier_name=Cashier,salesperson_id=NULL,)"
     R"(created_at=1772445600,synced=0)"
     "\n"
     R"(sale_items sale_id=OP,product_id=p1,product_name=Product p1,unit_price=2500.0,quantity=2.0,)"
     R"(subtotal=5000.0,unit=Piece,unit_quantity=2.0)"
     "\n"
     R"(sync_queue operation_id=OP,type=sale.create,client_timestamp=1772445600,sync_status=pending,)"
     R"(server_id=NULL,retry_count=0,conflict_message=NULL,next_retry_at=NULL)"
     "\n"
     R"(sale {"id":"OP","businessId":"","createdBy":"","createdByDetails":{"id":"","name":"Cashier",)"
     R"("role":"staff"},"items":[{"productId":"p1","productName":"Product p1","quantity":2.0,)"
     R"("unitPrice":2500.0,"costPrice":1800.0,"unit":"Piece","unitQuantity":2.0}],"subtotal":5000.0,)"
     R"("totalCost":0,"totalAmount":5000.0,"profit":0,"amountPaid":300.0,"outstandingBalance":null,)"
     R"("debtId":null,"customerName":"Walk-in Customer","customerPhone":"","customerEmail":"",)"
     R"("paymentStatus":"layaway","paymentMethod":"cash","notes":"","createdAt":"2026-03-02T10:00:00.000Z",)"
     R"("updatedAt":null,"isSynced":false,"syncStatus":"pending"})"},
    {"blank status, method and notes",
     "fractions",
     {"  ", "  ", "", "", "", "", "   "},
     R"({"paymentMethod":"cash","paymentStatus":"paid","amountPaid":3009,"totalAmount":3009,)"
     R"("items":[{"productId":"p3","productName":"Product p3","quantity":1.5,"costPrice":600.25,)"
     R"("unit":"kg","unitQuantity":1.5,"unitPrice":800},{"productId":"p4","productName":"Product p4",)"
     R"("quantity":12,"costPrice":100,"unit":"Piece","unitQuantity":12,"unitPrice":150.75}],)"
     R"("createdAt":"2026-03-02T10:00:00.000Z"})",
     R"({"paymentMethod":"cash","paymentStatus":"paid","amountPaid":3009,"totalAmount":3009,)"
     R"("items":[{"productId":"p3","productName":"Product p3","quantity":1.5,"costPrice":600.25,)"
     R"("unit":"kg","unitQuantity":1.5,"unitPrice":800},{"productId":"p4","productName":"Product p4",)"
     R"("quantity":12,"costPrice":100,"unit":"Piece","unitQuantity":12,"unitPrice":150.75}],)"
     R"("createdAt":"2026-03-02T10:00:00.000Z","cashierId":null})",
     R"(sales id=OP,receipt_number=REC-1772445600000,remote_id=NULL,customer_name=NULL,customer_phone=NULL,)"
     R"(total_amount=3009.0,discount_amount=0.0,tax_amount=0.0,amount_paid=3009.0,payment_method=cash,)"
     R"(payment_status=paid,cashier_id=NULL,cashier_name=Cashier,salesperson_id=NULL,created_at=1772445600,)"
     R"(synced=0)"
     "\n"
     R"(sale_items sale_id=OP,product_id=p3,product_name=Product p3,unit_price=800.0,quantity=1.5,)"
     R"(subtotal=1200.0,unit=kg,unit_quantity=1.5)"
     "\n"
     R"(sale_items sale_id=OP,product_id=p4,product_name=Product p4,unit_price=150.75,quantity=12.0,)"
     R"(subtotal=1809.0,unit=Piece,unit_quantity=12.0)"
     "\n"
     R"(sync_queue operation_id=OP,type=sale.create,client_timestamp=1772445600,sync_status=pending,)"
     R"(server_id=NULL,retry_count=0,conflict_message=NULL,next_retry_at=NULL)"
     "\n"
     R"(sale {"id":"OP","businessId":"","createdBy":"","createdByDetails":{"id":"","name":"Cashier",)"
     R"("role":"staff"},"items":[{"productId":"p3","productName":"Product p3","quantity":1.5,)"
     R"("unitPrice":800.0,"costPrice":600.25,"unit":"kg","unitQuantity":1.5},{"productId":"p4",)"
     R"("productName":"Product p4","quantity":12.0,"unitPrice":150.75,"costPrice":100.0,"unit":"Piece",)"
     R"("unitQuantity":12.0}],"subtotal":3009.0,"totalCost":0,"totalAmount":3009.0,"profit":0,)"
     R"("amountPaid":3009.0,"outstandingBalance":null,"debtId":null,"customerName":null,)"
     R"("customerPhone":"","customerEmail":"","paymentStatus":"paid","paymentMethod":"cash",)"
     R"("notes":"","createdAt":"2026-03-02T10:00:00.000Z","updatedAt":null,"isSynced":false,)"
     R"("syncStatus":"pending"})"},
};

}  // namespace checkout_bytes
