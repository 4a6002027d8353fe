package android.app;

import android.content.DialogInterface;

/** Compile-time stand-in: the members AppActivity uses, no behaviour. */
public class AlertDialog implements DialogInterface {
    @Override
    public void dismiss() {}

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

        public AlertDialog show() {
            return null;
        }
    }
}
