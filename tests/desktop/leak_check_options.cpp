// The window's GL driver modules are unloaded at exit while their
// thread-local blocks are still listed; the leak checker would follow those
// into unmapped memory and crash after every test has passed. In this test
// program it leaves thread-local storage out of its roots; the other test
// programs keep the full check.
extern "C" const char* __lsan_default_options() {
  return "use_tls=0";
}
