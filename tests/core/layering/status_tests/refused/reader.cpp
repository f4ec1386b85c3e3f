// What the check refuses: a status compared with a number, in each form the code writes.
void Reader::read(const Failure* failure, const TransportError& error, int status) {
    if (failure->statusCode() == 404) notFound();
    if (status && *status >= 500) serverError();
    if (response.status != 200 && response.status != 201) refused();
    if (error.status() == 401) signOut();
    if (failure.statusCode().value_or(0) >= 500) retry();
    if (429 == error.status()) wait();
    if (status < 200 || status > 299) fail();
    const bool gone = (statusCode == 410);
}
