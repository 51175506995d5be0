// Export macro of the network library. The project builds with hidden
// default visibility; what a public header of libnet.so declares for callers
// is marked RUZO_NET_API. Headers under net/detail/ are the library's own and
// export nothing.
#pragma once

#define RUZO_NET_API __attribute__((visibility("default")))
