import QtQuick
import Ostrel.Design.Focus

// Its content as a focusable row of "tv-page": not an entry point, never autofocused.
FocusableRow {
    isEntryPoint: false
    autofocus: false
}
