/* An empty lookup with the signature of gperf's: what one call through the
 * C ABI costs the gperf contender, measured beside it. */
#include <stddef.h>

struct zelk_gperf_entry;

const struct zelk_gperf_entry* zelk_gperf_no_lookup(const char* key, size_t len);

const struct zelk_gperf_entry* zelk_gperf_no_lookup(const char* key, size_t len) {
  (void)key;
  (void)len;
  return NULL;
}
