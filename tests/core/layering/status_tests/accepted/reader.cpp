// What the check lets through: a status asked through the failure rules, numbers that are
// no status, a status written out, and the words in comments.
void Reader::read(const Failure* failure, int status, const QList<int>& rows) {
    if (failure_rules::isNotFound(failure->statusCode())) notFound();
    if (rows.size() > 200) trim();
    if (count == 404) fourOhFour();
    log(QStringLiteral("status %1").arg(status));
    // if (status == 401) a comment is no test
    const int statusBarHeight = 24;
    if (status > 0) answered();
}
