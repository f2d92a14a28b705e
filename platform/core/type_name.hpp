#pragma once
// The C++ name of an object's dynamic type, demangled ("mirk::TitleScreen::Sky"),
// for diagnostics that name what they found.
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

namespace plat {

template <class T>
std::string type_name(const T& object) {
    const char* raw = typeid(object).name();
    int status = 0;
    char* nice = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string out = status == 0 && nice ? nice : raw;
    std::free(nice);
    return out;
}

}  // namespace plat
