#pragma once
// Defines main for a program whose application class is the given subclass of
// app::Application: the factory is registered, then the process entry runs.
#include <new>

#include "Core/App/Application.h"

#define ZM_APPLICATION_MAIN(ApplicationClass)                                             \
    int main(int argc, char** argv) {                                                     \
        ::base::Singletone<::app::Application>::SetFactory(                               \
            []() -> ::app::Application* { return new (std::nothrow) ApplicationClass; }); \
        return ::app::ProcessEntry(argc, argv);                                           \
    }
