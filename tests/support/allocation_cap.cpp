// Linked into every test program. Under AddressSanitizer no single allocation may exceed
// 1 GiB: a reader that sizes a buffer by what a damaged file claims (a sparse file says it
// holds gigabytes in a few kilobytes of disk) then fails its test at once, where it would
// otherwise pass on a machine with memory to spare. An address-space limit cannot do this
// under the sanitizer, which reserves terabytes of shadow memory. ASAN_OPTIONS can still
// override it.
#if defined(__SANITIZE_ADDRESS__)
#define PELMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELMORA_ASAN 1
#endif
#endif

#ifdef PELMORA_ASAN
extern "C" const char* __asan_default_options() {
  return "max_allocation_size_mb=1024";
}
#endif
