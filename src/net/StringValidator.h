#pragma once
// Placeholder: the request signature and text utilities land here.
