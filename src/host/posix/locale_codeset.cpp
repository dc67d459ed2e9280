/*
 * Adopts the environment's LC_CTYPE first, because nl_langinfo reports the codeset of the current
 * locale.
 */
#include "host/locale_codeset.h"

#include <langinfo.h>

#include <clocale>
#include <string_view>

namespace cdmark::host {

bool localeUsesUtf8() {
  std::setlocale(LC_CTYPE, "");
  const std::string_view codeset(nl_langinfo(CODESET));
  return codeset == "UTF-8";
}

}  // namespace cdmark::host
