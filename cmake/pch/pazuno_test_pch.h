// The headers most tests include, compiled once (see cmake/PazunoBuildSpeed.cmake):
// the application's set and Qt Test.
#pragma once

#include "pazuno_app_pch.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
