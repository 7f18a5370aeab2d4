#pragma once
// SG_ADDRESS_SANITIZER is 1 in a build with AddressSanitizer (GCC or Clang), else 0: memory tricks
// that would hide its findings (pooled blocks, a pre-grown heap) are left out there.
#if defined(__SANITIZE_ADDRESS__)
#define SG_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SG_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef SG_ADDRESS_SANITIZER
#define SG_ADDRESS_SANITIZER 0
#endif
