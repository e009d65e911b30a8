// The shape a picture or a hint frame is drawn in, shared by the transcript and the help windows.
#pragma once

enum TNYChatDisplayShape { rvdsRectangle = 0, rvdsCircle, rvdsRoundRect, rvdsNone };
