package android.app;

import android.content.DialogInterface;

/**
 * Compile-time stand-in: the members AppActivity uses. A dialog is shown from show() until
 * dismiss(); how many were made is counted, for the activity's behaviour test.
 */
public class AlertDialog implements DialogInterface {
    public static int made;
    /** The last dialog made, and its "Yes", for a test to press. */
    public static AlertDialog last;
    public DialogInterface.OnClickListener positive;
    private boolean showing;

    AlertDialog() {
        made++;
        last = this;
    }

    @Override
    public void dismiss() {
        showing = false;
    }

    public void show() {
        showing = true;
    }

    public boolean isShowing() {
        return showing;
    }

    public static class Builder {
        private DialogInterface.OnClickListener positive;

        public Builder(Activity context) {}

        public Builder setMessage(CharSequence message) {
            return this;
        }

        public Builder setPositiveButton(CharSequence text, DialogInterface.OnClickListener listener) {
            positive = listener;
            return this;
        }

        public Builder setNegativeButton(CharSequence text, DialogInterface.OnClickListener listener) {
            return this;
        }

        public AlertDialog create() {
            final AlertDialog d = new AlertDialog();
            d.positive = positive;
            return d;
        }
    }
}
