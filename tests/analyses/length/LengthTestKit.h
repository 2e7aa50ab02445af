#pragma once
// What the MLU and MLT dialog tests share beyond the common dialog fixture.

#include "DialogFixture.h"

#include <QString>

// The realistic transcript of the end-to-end runs.
inline QString family_transcript()
{
    return QStringLiteral(TOLVI_SOURCE_DIR "/tests/analyses/length/data/family.cha");
}
