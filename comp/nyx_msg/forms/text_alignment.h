// Horizontal text alignment, shared by the edits of this library and the controls above it.
#pragma once

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
