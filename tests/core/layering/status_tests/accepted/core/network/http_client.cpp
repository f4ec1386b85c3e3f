// The HTTP client keeps its own reading of answers and redirects.
bool isRedirect(int status) { return status == 301 || status == 302 || status == 303; }
