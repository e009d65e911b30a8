#pragma once

// Where a list or tree row draws its hover buttons.
enum TOnViewBtnPosition { vbpRight = 0, vbpCenter = 1 };
