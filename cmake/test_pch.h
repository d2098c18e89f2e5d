// Precompiled into every test. System headers only: see velkor_declare_pch.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <coroutine>
#include <filesystem>
#include <span>
