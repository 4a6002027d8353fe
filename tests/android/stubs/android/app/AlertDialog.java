package android.app;

import android.content.DialogInterface;

/**
 * Compile-time stand-in: the members AppActivity uses. A dialog is shown from show() until
 * dismiss(); how many were made is counted, for the activity's behaviour test.
 */
public class AlertDialog implements DialogInterface {
    public static int made;
    private boolean showing;

    AlertDialog() {
        made++;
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
        public Builder(Activity context) {}

        public Builder setMessage(CharSequence message) {
            return this;
        }

        public Builder setPositiveButton(CharSequence text, DialogInterface.OnClickListener listener) {
            return this;
        }

        public Builder setNegativeButton(CharSequence text, DialogInterface.OnClickListener listener) {
            return this;
        }

        public AlertDialog create() {
            return new AlertDialog();
        }
    }
}
