// What the core asks of the system below the files.
#include "storage/sistema.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace vencora;

// "Today" and the log's times are the machine's local time, whatever a TZ variable a
// program or a user left in the environment says.
TEST(Sistema, HoraLocalNaoSegueAVariavelTZ) {
#ifndef _WIN32
  GTEST_SKIP() << "no Linux a zona do sistema chega pela variável TZ ou por /etc/localtime, que a biblioteca C lê";
#else
  const std::time_t instante = 1835529900;  // 2028-03-01 13:25 UTC, after a 29 February
  _putenv_s("TZ", "");
  _tzset();
  std::tm do_sistema{};
  localtime_s(&do_sistema, &instante);
  // Seven hours off whatever the machine's zone is, so the two can't agree by chance.
  _putenv_s("TZ", do_sistema.tm_hour == 20 ? "XYZ-1" : "XYZ-7");
  _tzset();
  const std::tm t = hora_local(instante);
  _putenv_s("TZ", "");
  _tzset();
  EXPECT_EQ(t.tm_year, do_sistema.tm_year);
  EXPECT_EQ(t.tm_mon, do_sistema.tm_mon);
  EXPECT_EQ(t.tm_mday, do_sistema.tm_mday);
  EXPECT_EQ(t.tm_hour, do_sistema.tm_hour);
  EXPECT_EQ(t.tm_min, 25);
  EXPECT_EQ(t.tm_yday, do_sistema.tm_yday);
  EXPECT_EQ(t.tm_wday, do_sistema.tm_wday);
#endif
}
